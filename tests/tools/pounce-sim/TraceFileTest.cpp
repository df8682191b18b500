// Tests of the trace file written from its own thread: every byte arrives in order whatever the
// sizes of the pieces against the block size, an earlier trace is replaced whole, a failing write
// is reported at close, and a file that cannot be created is refused with the reason.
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

// The writing thread empties an earlier trace before it writes; meanwhile the run goes on filling
// blocks, more of them than may wait at once. The file then holds this trace and nothing of the
// earlier one, whether the new trace is shorter, written in blocks or not written at all.
TEST(TraceFileTest, AnEarlierTraceIsEmptiedBeforeTheNewOneAndNothingOfItStays) {
  testsupport::TempDir dir;
  const std::string earlier = std::string(sim::TraceFile::TRACE_START) + std::string(4 << 20, 'e');
  for (const size_t pieces : {size_t{0}, size_t{3}, size_t{500}}) {
    SCOPED_TRACE(pieces);
    dir.write("trace.jsonl", earlier);
    sim::TraceFile file(64);  // 500 pieces of 40 bytes fill far more blocks than may wait
    std::string error;
    ASSERT_TRUE(file.open("trace.jsonl", error)) << error;
    std::ostream out(&file);
    std::string expected;
    for (size_t i = 0; i < pieces; ++i) {
      const std::string piece = "{\"frame\":" + std::to_string(i) + std::string(30, 'n') + "}\n";
      out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      expected += piece;
    }
    EXPECT_TRUE(file.close());
    EXPECT_EQ(expected, testsupport::readFile("trace.jsonl"));
  }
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
