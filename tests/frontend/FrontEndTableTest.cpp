// Choosing a front end from a table: a name opens its entry, "auto" opens the first automatic
// entry that can start and otherwise says why each could not; and this build's own table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FrontEndTable.h"
#include "df/Config.h"
#include "headless/HeadlessFrontEnd.h"

namespace {

// The table's openers capture nothing, so they report through this global. Names are appended, so
// opening two entries would read "terminalweb" and fail a comparison with "terminal".
std::string g_opened;  // names of the entries opened, in order

df::FrontEnd opened(const char* name) {
  g_opened += name;
  return df::makeHeadlessFrontEnd();
}

bool startsHere(std::string&) { return true; }
// The reason is handed back through the parameter, and its wording turns up in the error text that
// the "auto" test expects.
bool noDisplay(std::string& reason) {
  reason = "no display";
  return false;
}
bool noTerminal(std::string& reason) {
  reason = "no terminal";
  return false;
}

// The order matters to "auto": window comes first but can't start, terminal and web both can, and
// headless can start but isn't marked automatic.
const std::vector<df::FrontEndEntry> TABLE = {
    {"window", true, noDisplay, [] { return opened("window"); }},
    {"terminal", true, startsHere, [] { return opened("terminal"); }},
    {"web", true, startsHere, [] { return opened("web"); }},
    {"headless", false, startsHere, [] { return opened("headless"); }},
};

// Clears the names first, so each call is judged by its own openings. openFrontEndFrom needs no
// df:: because its arguments' types bring that namespace into the lookup.
df::FrontEnd choose(const std::vector<df::FrontEndEntry>& table, const std::string& name, std::string& error) {
  df::Config config;
  config.frontend = name;
  g_opened.clear();
  return openFrontEndFrom(table, config, error);
}

// Window opens here although its start check says no: asking for a front end by name isn't held
// back by that check, as "auto" is.
TEST(FrontEndTable, ANameOpensItsEntryAlone) {
  struct Case {
    const char* name;
    const char* opens;
  };
  const Case cases[] = {{"window", "window"}, {"terminal", "terminal"}, {"web", "web"}, {"headless", "headless"}};
  for (const Case& c : cases) {
    std::string error;
    df::FrontEnd chosen = choose(TABLE, c.name, error);
    EXPECT_NE(chosen.screen, nullptr) << c.name << ": " << error;
    EXPECT_EQ(g_opened, c.opens) << c.name;
  }
}

TEST(FrontEndTable, AutoOpensTheFirstAutomaticEntryThatCanStart) {
  std::string error;
  df::FrontEnd chosen = choose(TABLE, "auto", error);
  EXPECT_NE(chosen.screen, nullptr) << error;
  EXPECT_EQ(g_opened, "terminal");
}

TEST(FrontEndTable, AutoNeverTakesAnEntryOutsideAutomaticOnesAndGivesEveryReason) {
  // Headless sits between the two that fail and could start, so an "auto" that ignored the
  // automatic flag would open it. It also adds no reason to the error, which gives the others' in
  // table order.
  const std::vector<df::FrontEndEntry> table = {
      {"window", true, noDisplay, [] { return opened("window"); }},
      {"headless", false, startsHere, [] { return opened("headless"); }},
      {"terminal", true, noTerminal, [] { return opened("terminal"); }},
  };
  std::string error;
  df::FrontEnd chosen = choose(table, "auto", error);
  EXPECT_EQ(chosen.screen, nullptr);
  EXPECT_EQ(g_opened, "");
  EXPECT_EQ(error, "no front end can start: no display, and no terminal");
}

TEST(FrontEndTable, AnUnknownNameIsRefusedWithTheNamesThereAre) {
  std::string error;
  df::FrontEnd chosen = choose(TABLE, "teletype", error);
  EXPECT_EQ(chosen.screen, nullptr);
  EXPECT_EQ(chosen.keys, nullptr);
  EXPECT_EQ(g_opened, "");
  // "auto" heads the list although no entry has that name; the rest follow in table order.
  EXPECT_EQ(error, "unknown front end 'teletype' (this build has auto, window, terminal, web, headless)");
}

TEST(FrontEndTable, ThisBuildHasHeadlessOutsideAutoAndNoNameTwice) {
  std::set<std::string> names;
  bool headless = false;
  for (const df::FrontEndEntry& entry : df::builtFrontEnds()) {
    // insert() reports false in second when the name is already in the set, which catches a
    // duplicate.
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    ASSERT_NE(entry.open, nullptr) << entry.name;
    ASSERT_NE(entry.can_start, nullptr) << entry.name;
    if (std::string(entry.name) == "headless") {
      headless = true;
      EXPECT_FALSE(entry.automatic);
    }
  }
  EXPECT_TRUE(headless);
  df::Config config;
  config.frontend = "headless";
  std::string error;
  df::FrontEnd chosen = df::openFrontEnd(config, error);
  // A failed open leaves a null screen, and dynamic_cast turns that into null as well, so one
  // check covers both failure and a wrong kind of screen.
  EXPECT_NE(dynamic_cast<df::HeadlessScreen*>(chosen.screen.get()), nullptr) << error;
}

}  // namespace
