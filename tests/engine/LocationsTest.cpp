// Where a run finds its data, settings and font and writes its log and recordings: the
// working folder for a checkout, --data, POUNCE_DATA, the install found from the program's own
// place, and the XDG folders, each case laid out in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "df/Config.h"
#include "df/Locations.h"

namespace {

namespace fs = std::filesystem;

// Checks which paths df::Locations::resolve picks for data, settings, log, recordings and font.
// Each test lays out files in a temporary folder, takes the inputs from installedRun(), changes
// the fields under test and compares the resolved paths with at(), which gives the full path of a
// relative name. The surroundings are passed in as plain values, so the process's own environment
// variables need not be touched. The inputs' working folder is "elsewhere" inside the temporary
// folder, not the folder the test process itself runs in.
class LocationsTest : public ::testing::Test {
 protected:
  // A folder that holds the game's data, as a checkout or an install does.
  void makeData(const std::string& relative) {
    dir.write(relative + "/sprites/a-spr.txt", "x");
    dir.write(relative + "/sounds/a.ogg", "x");
  }
  std::string at(const std::string& relative) const { return dir.path() + "/" + relative; }

  // The surroundings of a program installed under "prefix", started in "elsewhere".
  df::Locations::Inputs installedRun() {
    df::Locations::Inputs in;
    fs::create_directories(at("elsewhere"));
    in.working_folder = at("elsewhere");
    in.executable = at("prefix/bin/pounce");
    // Neither the program nor the home folder is created: only their paths matter. The option,
    // environment and XDG fields keep their defaults, so a test sets just those it is about.
    in.home = at("home");
    in.system_font = at("no-system-font.ttf");
    return in;
  }
  df::Locations resolved(const df::Locations::Inputs& in) {
    df::Locations out;
    std::string error;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value; after a failure the caller still gets `out` as it stands.
    EXPECT_TRUE(df::Locations::resolve(in, out, error)) << error;
    return out;
  }

  testsupport::TempDir dir;
};

TEST_F(LocationsTest, DataIsSearchedInOrder) {
  // Normalised before use, so that a ".." in the relative part folds away and the string can equal
  // the resolved folder.
  const std::string installed = "prefix/" + std::string("bin/") + df::Locations::installedDataFromPrograms();
  struct Case {
    const char* name;
    bool checkout;        // the working folder holds data
    const char* option;   // --data
    const char* env;      // POUNCE_DATA
    bool install;         // the install beside the program holds data
    std::string want;     // the data folder, relative to the test folder; "" for the working folder
    bool found;
  } cases[] = {
      {"a checkout uses its own folder", true, "", "given", true, "", true},
      {"--data comes before the checkout", true, "given", "", true, "given", true},
      {"POUNCE_DATA outside a checkout", false, "", "given", true, "given", true},
      {"then the install beside the program", false, "", "", true, fs::path(installed).lexically_normal().string(),
       true},
      {"nowhere: the working folder, not found", false, "", "", false, "", false},
  };
  // Made once, outside the loop, because the cases clear only "elsewhere" and "prefix".
  makeData("given");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Data left by the case before would be found again, so both folders go first; installedRun()
    // then makes "elsewhere" anew.
    fs::remove_all(at("elsewhere"));
    fs::remove_all(at("prefix"));
    df::Locations::Inputs in = installedRun();
    if (c.checkout) makeData("elsewhere");
    if (c.install) makeData(fs::path(installed).lexically_normal().string());
    if (*c.option) in.data_option = at(c.option);
    if (*c.env) in.env_data = at(c.env);
    df::Locations out = resolved(in);
    EXPECT_EQ(out.data_folder, c.want.empty() ? std::string() : at(c.want));
    EXPECT_EQ(out.data_found, c.found);
    // Follows the working folder alone: in the second case --data supplies the data folder, yet
    // the run still counts as in a checkout.
    EXPECT_EQ(out.in_checkout, c.checkout);
    // No x-spr.txt exists anywhere: dataPath() joins the names without looking for the file, and
    // an empty data folder leaves the name relative.
    EXPECT_EQ(out.dataPath("sprites/x-spr.txt"),
              c.want.empty() ? std::string("sprites/x-spr.txt") : at(c.want) + "/sprites/x-spr.txt");
  }
}

TEST_F(LocationsTest, AMovedInstallFindsItsOwnData) {
  makeData("moved/share/pounce");
  df::Locations::Inputs in = installedRun();
  // Both the folder and the program's name differ from installedRun()'s, so the data can only be
  // found relative to the given executable.
  in.executable = at("moved/bin/pounce-sim");
  EXPECT_EQ(resolved(in).data_folder, at("moved/share/pounce"));
}

TEST_F(LocationsTest, ARelativeDataOptionIsTakenFromTheWorkingFolder) {
  makeData("elsewhere/game");
  df::Locations::Inputs in = installedRun();
  in.data_option = "game";
  EXPECT_EQ(resolved(in).data_folder, at("elsewhere/game"));
}

TEST_F(LocationsTest, AnExplicitFolderWithoutDataIsRefusedByName) {
  fs::create_directories(at("empty"));
  struct Case {
    bool option;
    const char* named;
  } cases[] = {{true, "--data"}, {false, "POUNCE_DATA"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    // Fresh inputs each time, so that just one of the two settings names the empty folder and the
    // error must blame that one.
    df::Locations::Inputs in = installedRun();
    (c.option ? in.data_option : in.env_data) = at("empty");
    df::Locations out;
    std::string error;
    // Finding no data at all still resolves, with data_found false; a folder named explicitly
    // fails instead.
    EXPECT_FALSE(df::Locations::resolve(in, out, error));
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
    EXPECT_NE(error.find(at("empty")), std::string::npos) << error;
  }
}

TEST_F(LocationsTest, SettingsComeFromTheWorkingFolderElseTheConfigFolder) {
  df::Locations::Inputs in = installedRun();
  // The settings file does not exist yet: the path is given all the same.
  EXPECT_EQ(resolved(in).config_file, at("home/.config/pounce/df-config.txt"));
  in.xdg_config_home = at("xdg-config");
  EXPECT_EQ(resolved(in).config_file, at("xdg-config/pounce/df-config.txt"));
  // The XDG rules call for absolute paths, so a relative value counts as unset and the home folder
  // is used again.
  in.xdg_config_home = "relative/is/ignored";
  EXPECT_EQ(resolved(in).config_file, at("home/.config/pounce/df-config.txt"));
  dir.write("elsewhere/df-config.txt", "frame_time = 10\n");
  EXPECT_EQ(resolved(in).config_file, "df-config.txt");
  // The option wins even over the df-config.txt just written, and other.txt need not exist.
  in.config_option = "other.txt";
  EXPECT_EQ(resolved(in).config_file, at("elsewhere/other.txt"));
}

// A df-config.txt in the working folder that is no file is still the one meant: reading it then
// refuses it with a warning naming what it is, rather than the settings folder's being used unsaid.
TEST_F(LocationsTest, AWorkingFolderSettingsFileThatIsNoFileIsStillTheOneRead) {
  df::Locations::Inputs in = installedRun();
  // A readable file in the settings folder, so that wrongly passing over the working folder's
  // entry would show in the result.
  dir.write("home/.config/pounce/df-config.txt", "frame_time = 10\n");
  fs::create_directories(at("elsewhere/df-config.txt"));
  const df::Locations found = resolved(in);
  EXPECT_EQ(found.config_file, "df-config.txt");
  // The resolved name is relative to "elsewhere", which is not the process's own folder, so
  // reading it here takes the full path.
  const std::string folder_read = dir.path() + "/elsewhere/df-config.txt";
  const df::Config config = df::Config::fromFile(folder_read);
  ASSERT_EQ(config.warnings.size(), 1u);
  EXPECT_NE(config.warnings[0].find("cannot be read (is a directory, not a file)"), std::string::npos)
      << config.warnings[0];
  fs::remove(at("elsewhere/df-config.txt"));
  // The pipe is only resolved, never read: opening one for reading would wait for a writer.
  ASSERT_EQ(mkfifo(at("elsewhere/df-config.txt").c_str(), 0644), 0);
  EXPECT_EQ(resolved(in).config_file, "df-config.txt");
  fs::remove(at("elsewhere/df-config.txt"));
  EXPECT_EQ(resolved(in).config_file, at("home/.config/pounce/df-config.txt"));
}

TEST_F(LocationsTest, TheLogAndRecordingsStayInACheckoutElseGoToTheStateFolder) {
  df::Locations::Inputs in = installedRun();
  makeData("prefix/share/pounce");
  df::Locations installed = resolved(in);
  EXPECT_EQ(installed.log_file, at("home/.local/state/pounce/dragonfly.log"));
  // The log is already in the state folder, so there is no second place to name.
  EXPECT_EQ(installed.fallback_log_file, "");
  EXPECT_EQ(installed.recordingPath("keys.txt"), at("home/.local/state/pounce/keys.txt"));
  // An absolute name is kept as given and an empty one stays empty, rather than becoming the state
  // folder itself.
  EXPECT_EQ(installed.recordingPath("/tmp/keys.txt"), "/tmp/keys.txt");
  EXPECT_EQ(installed.recordingPath(""), "");

  in.xdg_state_home = at("xdg-state");
  EXPECT_EQ(resolved(in).log_file, at("xdg-state/pounce/dragonfly.log"));

  // The install still holds its data, but data in the working folder turns the same inputs into a
  // checkout.
  makeData("elsewhere");
  df::Locations checkout = resolved(in);
  EXPECT_EQ(checkout.log_file, "dragonfly.log");
  EXPECT_EQ(checkout.fallback_log_file, at("xdg-state/pounce/dragonfly.log"));
  EXPECT_EQ(checkout.recordingPath("keys.txt"), "keys.txt");
}

TEST_F(LocationsTest, TheFontIsTheWorkingFoldersThenTheDataFoldersThenTheSystems) {
  makeData("prefix/share/pounce");
  df::Locations::Inputs in = installedRun();
  in.system_font = at("system.ttf");
  // Resolved once, before any font exists: fontFile() looks at the disk on each call, so every
  // font written below, in rising order of preference, changes its answer.
  df::Locations out = resolved(in);
  EXPECT_EQ(out.fontFile(), "");
  dir.write("system.ttf", "font");
  EXPECT_EQ(out.fontFile(), at("system.ttf"));
  dir.write("prefix/share/pounce/df-font.ttf", "font");
  EXPECT_EQ(out.fontFile(), at("prefix/share/pounce/df-font.ttf"));
  dir.write("df-font.ttf", "font");  // the test's working folder
  EXPECT_EQ(out.fontFile(), "df-font.ttf");
}

}  // namespace
