// Written as a recording's first lines are, so the recording's reader reads it back.
#include "net/SessionText.h"

#include "df/KeyRecorder.h"

std::string sessionText(std::uint32_t seed, const std::vector<std::string>& header) {
  std::string text = std::string(df::RECORDING_MARK) + "\n# seed " + std::to_string(seed) + "\n";
  for (const std::string& line : header) text += "# " + line + "\n";
  return text;
}
