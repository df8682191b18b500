// The front ends built into this program, in one table, and the opener that picks one of them
// by the configuration's name; "auto" tries the table's automatic entries in order.
#ifndef DF_FRONT_END_TABLE_H
#define DF_FRONT_END_TABLE_H

#include <string>
#include <vector>

#include "df/platform/FrontEnd.h"

namespace df {

struct Config;

struct FrontEndEntry {
  const char* name;  // the value of the frontend configuration key
  bool automatic;    // tried by "auto", in table order
  // True when it can start here (a display, a terminal); otherwise false with a one-line reason.
  bool (*can_start)(std::string& reason);
  FrontEnd (*open)();
};

// Every front end this build has, as compiled in (FrontEndTable.cpp).
const std::vector<FrontEndEntry>& builtFrontEnds();

// Builds the front end that config.frontend names from `table` ("auto" picks one); on failure
// returns a FrontEnd with null parts and a one-line reason in `error`.
FrontEnd openFrontEndFrom(const std::vector<FrontEndEntry>& table, const Config& config, std::string& error);

// openFrontEndFrom(builtFrontEnds(), ...): the opener a program passes to GameManager::startUp.
FrontEnd openFrontEnd(const Config& config, std::string& error);

}  // namespace df

#endif
