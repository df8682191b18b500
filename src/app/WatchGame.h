// The game watching a recording in its window, terminal or page: the engine started with the
// recording's settings, its keys fed to the game and the watcher's keys to the viewer.
#ifndef POUNCE_WATCH_GAME_H
#define POUNCE_WATCH_GAME_H

#include <string>

#include "df/Config.h"
#include "df/GameManager.h"
#include "replay/ReplayViewer.h"

class PlayerNotes;

// Watches the recording at `path` (named `name` in messages) with `settings` under it. A
// recording that cannot be read, or comes from another version or other data, is refused:
// the reason goes to `notes` and the ending is NONE. Otherwise how the watching ended.
ReplayViewer::Ending watchGame(const std::string& path, const std::string& name, const df::Config& settings,
                               const std::string& data_folder, df::FrontEndOpener open, PlayerNotes& notes);

// Why the recording cannot be watched here (unreadable, another version, other data), or empty;
// `recording` is filled when it can.
std::string checkRecording(const std::string& path, const std::string& name, const std::string& data_folder,
                           Recording& recording);

#endif
