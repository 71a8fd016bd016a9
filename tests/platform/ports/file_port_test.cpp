/*
 * Drives FilePort against real files and compares what is on disk with what was sent, byte for
 * byte. Each test works in its own scratch folder and goes through sendByte, so the status of
 * every byte can be checked as well as the result.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/ports/file_port.h"
#include "platform/ports/port_fixtures.h"

namespace cdinsert::platform {
namespace {

// Collects one status per byte, so a whole run compares with a single string and a mismatch shows
// at which byte the status changed.
std::string sendAll(PrinterPort& port, const std::string& bytes) {
  std::string statuses;
  for (const char byte : bytes) statuses.push_back(static_cast<char>(port.sendByte(byte)));
  return statuses;
}

TEST(FilePort, LeavesExactlyTheBytesInANewFile) {
  test::ScratchDir dir;
  const std::string path = dir.path("insert.prn");
  // A fixed mask makes the mode check below independent of the caller's: 0666 without 022 is 0644.
  // It is put back before the ASSERT, which would leave the test early.
  const mode_t previousMask = umask(022);
  const auto before = test::openDescriptors();
  FilePort port(path);
  const std::string bytes = test::everyByte() + "\r\n\x0c";
  EXPECT_EQ(sendAll(port, bytes), std::string(bytes.size(), '\x90'));
  EXPECT_EQ(test::readFile(path), bytes) << "nothing may wait in a buffer";
  EXPECT_EQ(test::inheritableSince(before), std::set<int>{});
  EXPECT_EQ(port.finish(), "");
  EXPECT_EQ(test::openDescriptors(), before);
  umask(previousMask);

  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(port.failureReason(), "");
}

TEST(FilePort, TruncatesAnEarlierFile) {
  test::ScratchDir dir;
  const std::string path = dir.path("insert.prn");
  {
    FilePort first(path);
    // Longer than the second stream, so that any tail left by a missing truncation would show
    // after "new".
    sendAll(first, "a much longer earlier stream");
  }
  FilePort second(path);
  sendAll(second, "new");
  EXPECT_EQ(test::readFile(path), "new");
}

struct FailingFile {
  const char* name;
  std::string path;
  const char* reason;
};

TEST(FilePort, AFailedOpenOrWriteIsAnIoErrorThatStays) {
  test::ScratchDir dir;
  ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
  const FailingFile cases[] = {
      {"FIFO without a reader", dir.path("fifo"), "No such device or address"},
      {"full disk", "/dev/full", "No space left on device"},
      {"missing folder", dir.path("none/insert.prn"), "No such file or directory"},
      {"folder", dir.path(""), "Is a directory"},
  };
  for (const auto& failing : cases) {
    SCOPED_TRACE(failing.name);
    FilePort port(failing.path);
    EXPECT_EQ(port.sendByte('A'), kStatusIoError);
    EXPECT_EQ(port.sendByte('B'), kStatusIoError);
    EXPECT_EQ(port.failureReason(), failing.reason);
    EXPECT_EQ(port.name(), "file:" + failing.path);
  }
}

}  // namespace
}  // namespace cdinsert::platform
