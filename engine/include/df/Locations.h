// Where one run finds its data, configuration and window font, and where it writes its log and
// recordings: the working folder for a checkout, else the player's own folders and the install.
#ifndef DF_LOCATIONS_H
#define DF_LOCATIONS_H

#include <string>

namespace df {

// The font that fonts-dejavu-core installs, used when no "df-font.ttf" is found.
const std::string SYSTEM_FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const std::string FONT_FILE_NAME = "df-font.ttf";

class Locations {
 public:
  // What the search looks at; fromProcess fills it from the running program, tests by hand.
  struct Inputs {
    std::string working_folder;  // absolute
    std::string executable;      // absolute path of the running program; empty when unknown
    std::string data_option;     // --data DIR; empty when not given
    std::string config_option;   // --config FILE; empty when not given
    std::string env_data;        // POUNCE_DATA
    std::string xdg_config_home;
    std::string xdg_state_home;
    std::string home;
    std::string system_font = SYSTEM_FONT_FILE;

    static Inputs fromProcess(const std::string& data_option, const std::string& config_option);
  };

  // The working folder, empty paths and relative names throughout: how a checkout runs.
  Locations() = default;

  // Works out every place. False, with a one-line reason, when --data or POUNCE_DATA names a
  // folder that does not hold the game's data.
  static bool resolve(const Inputs& inputs, Locations& out, std::string& error);

  // True when `folder` holds the game's data folders, sprites/ and sounds/.
  static bool holdsData(const std::string& folder);
  // The installed data folder, relative to the folder of the installed programs.
  static std::string installedDataFromPrograms();

  // A data file's path ("sprites/x-spr.txt" in the data folder).
  std::string dataPath(const std::string& relative) const;
  // Where a recording named in the configuration goes: relative names into the state folder,
  // except in a checkout, where they stay in the working folder.
  std::string recordingPath(const std::string& name) const;
  // The window's font: "df-font.ttf" in the working folder, then in the data folder, then the
  // system's DejaVu Sans Mono; the first that is there, even when it is no file (the font check
  // then refuses it with its reason). Empty when there is none.
  std::string fontFile() const;

  // The places of this run, set once by the program before the engine starts.
  static const Locations& current();
  static void setCurrent(const Locations& locations);

  std::string data_folder;        // holds sprites/ and sounds/; empty: the working folder
  bool data_found = true;         // false: no folder holds the data; the working folder is used
  std::string searched;           // the folders looked in, for the message when none held data
  bool in_checkout = true;        // the working folder holds the data
  std::string config_file = "df-config.txt";
  std::string log_file = "dragonfly.log";
  std::string fallback_log_file;  // the state folder's log, when log_file cannot be created
  std::string state_folder;       // the log and recordings outside a checkout; empty: none
  std::string system_font = SYSTEM_FONT_FILE;
};

}  // namespace df

#endif
