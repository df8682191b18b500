// Writes changed settings back into the settings file the game read, as a person would edit
// it: every comment, blank line and other setting stays as it was, in its place.
#ifndef POUNCE_SETTINGS_FILE_H
#define POUNCE_SETTINGS_FILE_H

#include <string>
#include <utility>
#include <vector>

// Each (key, value) replaces the value on the line that sets the key (the first, which is the
// one in force), or becomes a line "key = value" at the end. A missing file is created, with
// its folder. The new text replaces the file at once (a file written beside it, then renamed),
// so a failure leaves the old one whole. False, with why in `error`, when the file cannot be
// read or written (a read-only file, a folder that cannot be written).
bool updateSettingsFile(const std::string& path, const std::vector<std::pair<std::string, std::string>>& changes,
                        std::string& error);

// The text with the changes made; what updateSettingsFile writes.
std::string updatedSettingsText(const std::string& text,
                                const std::vector<std::pair<std::string, std::string>>& changes);

#endif
