// The online recording's header: the recording header of the match's shared settings.
#include "app/OnlineHeader.h"

#include "net/MatchSettings.h"
#include "replay/RecordingHeader.h"

std::vector<std::string> onlineRecordingHeader(const df::Config& settings, const std::string& data_digest) {
  df::Config shared = settings;
  shareMatchSettings(shared);
  const Seat people[3];
  return recordingHeader(shared, data_digest, people, CpuLevel::NORMAL);
}
