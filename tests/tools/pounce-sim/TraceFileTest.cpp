// Tests of the trace file written from its own thread: every byte arrives in order whatever the
// sizes of the pieces against the block size, a failing write is reported at close, and a file
// that cannot be created is refused with the reason.
#include "TraceFile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TempDir.h"

namespace {

TEST(TraceFileTest, PiecesOfEverySizeArriveWholeAndInOrder) {
  testsupport::TempDir dir;
  // A tiny block, so pieces smaller than it, equal to it and many times larger all occur.
  sim::TraceFile file(64);
  std::string error;
  ASSERT_TRUE(file.open("trace.jsonl", error)) << error;
  std::ostream out(&file);
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    const std::string piece = std::to_string(i) + std::string(static_cast<size_t>(i % 200), 'a' + i % 26);
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    out << '\n';
    expected += piece + '\n';
  }
  EXPECT_TRUE(out.good());
  EXPECT_TRUE(file.close());
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(expected, testsupport::readFile("trace.jsonl"));
}

TEST(TraceFileTest, AFailedWriteIsReportedWhenClosing) {
  sim::TraceFile file(1024);
  std::string error;
  ASSERT_TRUE(file.open("/dev/full", error)) << error;
  std::ostream out(&file);
  const std::string line(300, 'x');
  for (int i = 0; i < 20; ++i) out.write(line.data(), static_cast<std::streamsize>(line.size()));
  EXPECT_FALSE(file.close());
}

TEST(TraceFileTest, AFileThatCannotBeCreatedIsRefusedWithTheReason) {
  testsupport::TempDir dir;
  sim::TraceFile file;
  std::string error;
  EXPECT_FALSE(file.open("no-such-folder/trace.jsonl", error));
  EXPECT_NE(std::string::npos, error.find("No such file")) << error;
  EXPECT_FALSE(file.isOpen());
  EXPECT_TRUE(file.close());  // nothing was open: nothing failed
}

}  // namespace
