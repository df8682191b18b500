// Finds the recording the title offers to watch: the newest of the configured recording file
// and its numbered neighbours that holds at least one match.
#ifndef POUNCE_LAST_RECORDING_H
#define POUNCE_LAST_RECORDING_H

#include <string>

// The newest recording beside `record_path` ("keys.txt", "keys-2.txt", ...) with a match in it
// (a press of F1 or F2), or empty when there is none or `record_path` is empty.
std::string lastRecording(const std::string& record_path);

#endif
