// The title's choice of what to watch: the newest of the recording and its numbered neighbours
// that holds a match; other files, and recordings without a match, are passed over.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "replay/LastRecording.h"

namespace {

namespace fs = std::filesystem;

void age(const std::string& path, int seconds_ago) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
}

TEST(LastRecordingTest, TheNewestRecordingWithAMatch) {
  testsupport::TempDir dir;
  const std::string mark = "# pounce key recording\n# seed 1\n";
  dir.write("runs/keys.txt", mark + "1 press F1\n");
  dir.write("runs/keys-2.txt", mark + "5 press F2\n");
  dir.write("runs/keys-3.txt", mark + "5 press A\n");  // newest, but no match in it
  dir.write("runs/keys-x.txt", mark + "1 press F1\n");  // not a name the recorder gives
  dir.write("runs/notes-4.txt", mark + "1 press F1\n");
  dir.write("runs/keys-5.txt", "1 press F1\n");  // no recording's mark
  age("runs/keys.txt", 300);
  age("runs/keys-2.txt", 200);
  age("runs/keys-3.txt", 10);
  age("runs/keys-x.txt", 5);
  age("runs/notes-4.txt", 5);
  age("runs/keys-5.txt", 5);
  EXPECT_EQ(lastRecording("runs/keys.txt"), "runs/keys-2.txt");
  age("runs/keys.txt", 100);
  EXPECT_EQ(lastRecording("runs/keys.txt"), "runs/keys.txt");
  EXPECT_EQ(lastRecording(""), "");
  EXPECT_EQ(lastRecording("runs/none.txt"), "");
  EXPECT_EQ(lastRecording("missing/keys.txt"), "");
}

}  // namespace
