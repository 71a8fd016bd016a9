/*
 * Checks what FilePort leaves on disk and which status it answers as a job goes through sendByte,
 * endJob and finish. For an ordinary path, the stream goes to a dot-named file in the same folder,
 * which takes the target's place only when endJob succeeds. A FIFO is written directly instead.
 * Failures show as kStatusIoError with a reason in failureReason, and finish has a message only
 * for a completed file.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ports/file_port.h"
#include "ports/port_fixtures.h"

namespace cdinsert::ports {
namespace {

// Keeps one status per byte and goes on after a failure, so a whole job compares with a single
// string of the same length.
std::string sendAll(PrinterPort& port, const std::string& bytes) {
  std::string statuses;
  for (const char byte : bytes) statuses.push_back(static_cast<char>(port.sendByte(byte)));
  return statuses;
}

// Dot files are listed too, which is how the tests see the temporary file. Sorting is needed
// because directory iteration has no fixed order.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FilePort, PutsExactlyTheBytesInPlaceWhenTheJobIsComplete) {
  test::ScratchDir dir;
  const std::string path = dir.path("insert.prn");
  // The umask belongs to the whole process, so it is fixed for the mode check below (0666 without
  // 022 is 0644) and put back afterwards.
  const mode_t previousMask = umask(022);
  // Taken before the port exists, so that a descriptor opened by its constructor would count as
  // well.
  const auto before = test::openDescriptors();
  FilePort port(path);
  const std::string bytes = test::everyByte() + "\r\n\x0c";
  EXPECT_EQ(sendAll(port, bytes), std::string(bytes.size(), '\x90'));
  const std::vector<std::string> written = namesIn(dir.path(""));
  // Must hold before written[0] is read; a second name would mean that the target already exists.
  ASSERT_EQ(written.size(), 1u);
  EXPECT_TRUE(written[0].starts_with(".insert.prn.")) << written[0];
  EXPECT_EQ(test::readFile(dir.path(written[0])), "") << "held in a piece until the job ends";
  EXPECT_EQ(test::inheritableSince(before), std::set<int>{});
  EXPECT_EQ(port.endJob(), kStatusReady);
  EXPECT_EQ(port.finish(), "cdinsert: the printer stream is in " + path);
  EXPECT_EQ(test::openDescriptors(), before);
  umask(previousMask);

  EXPECT_EQ(namesIn(dir.path("")), std::vector<std::string>{"insert.prn"});
  EXPECT_EQ(test::readFile(path), bytes);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(port.failureReason(), "");
}

// A run that ends before the job is complete, or a job whose write fails,
// leaves the earlier file as it was and nothing beside it.
TEST(FilePort, AnEarlierFileStaysUnlessTheJobCompletes) {
  test::ScratchDir dir;
  const std::string path = dir.path("insert.prn");
  std::ofstream(path) << "the earlier capture";
  {
    // Two ways to end without endJob: this port is told to finish, the next one is only destroyed.
    // Both must remove their temporary file.
    FilePort abandoned(path);
    sendAll(abandoned, "\x1bx\x01\x1bG");
    EXPECT_EQ(abandoned.finish(), "");
  }
  {
    FilePort dropped(path);
    sendAll(dropped, "part");
  }
  EXPECT_EQ(namesIn(dir.path("")), std::vector<std::string>{"insert.prn"});
  EXPECT_EQ(test::readFile(path), "the earlier capture");
}

// Over the file size limit: a failed write, not a death by SIGXFSZ; the
// partial file goes at once. In a child, which the limit must not outlive.
TEST(FilePort, AFileTooLargeIsAnIoErrorThatLeavesNoPartialFile) {
  test::ScratchDir dir;
  const std::string path = dir.path("insert.prn");
  std::ofstream(path) << "earlier";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Sets the hard limit as well as the soft one, which an unprivileged process cannot raise
    // again; hence the child.
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    FilePort port(path);
    const std::string statuses = sendAll(port, std::string(200, 'x'));
    // All 200 bytes are answered as ready because they are still held back; the write past 100
    // bytes fails in endJob.
    const bool failed = statuses == std::string(200, '\x90') && port.endJob() == kStatusIoError &&
                        port.failureReason() == "File too large";
    // _exit skips destructors, so the child does not delete the scratch folder that the parent
    // still checks. One name left means only the earlier file remains.
    _exit(failed && namesIn(dir.path("")).size() == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(test::readFile(path), "earlier");
}

// A FIFO takes the stream as it comes, and nothing is put in its place.
TEST(FilePort, AFifoIsWrittenAsItIs) {
  test::ScratchDir dir;
  const std::string path = dir.path("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Opened before the port, since a FIFO without a reader is refused. O_NONBLOCK lets this open
  // return without waiting for a writer.
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  FilePort port(path);
  EXPECT_EQ(sendAll(port, "AB"), "\x90\x90");
  EXPECT_EQ(port.endJob(), kStatusReady);
  // One byte more than is sent: it ends the string for the comparison, and a read of exactly 2
  // shows that nothing extra came.
  char got[3] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 2);
  EXPECT_STREQ(got, "AB");
  port.finish();
  close(reader);
  struct stat info;
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(FilePort, ALinkOfAnotherUserIsRefused) {
  test::ScratchDir dir;
  const std::string victim = dir.path("victim");
  const std::string link = dir.path("insert.prn");
  std::ofstream(victim) << "someone's file";
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  // Any uid but our own will do: 65534 when run as root, else the next one up.
  const uid_t other = geteuid() == 0 ? 65534 : geteuid() + 1;
  // Changes the link itself and not its target; a group of -1 stays as it is. Giving a file away
  // normally needs privilege, so an ordinary user skips the rest.
  if (lchown(link.c_str(), other, static_cast<gid_t>(-1)) != 0)
    GTEST_SKIP() << "cannot give a link to another user here";
  FilePort port(link);
  EXPECT_EQ(port.sendByte('A'), kStatusIoError);
  EXPECT_EQ(port.failureReason(), "is a symbolic link owned by another user: not followed");
  EXPECT_EQ(test::readFile(victim), "someone's file");
}

// One path that cannot be written, with the exact reason expected for it.
struct FailingFile {
  const char* name;
  std::string path;
  const char* reason;
};

// The first error sticks: later bytes and endJob answer the same, and the reason is still that of
// the first failure. /dev/full can be opened but refuses each write, so its error at the first
// byte shows that bytes for it are not held until the job ends.
TEST(FilePort, AFailedOpenOrWriteIsAnIoErrorThatStays) {
  test::ScratchDir dir;
  ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0600), 0);
  const FailingFile cases[] = {
      {"FIFO without a reader", dir.path("fifo"),
       "is a FIFO that nothing reads: start its reader first"},
      {"full disk", "/dev/full", "No space left on device"},
      {"missing folder", dir.path("none/insert.prn"), "No such file or directory"},
      {"folder", dir.path(""), "Is a directory"},
  };
  for (const auto& failing : cases) {
    SCOPED_TRACE(failing.name);
    FilePort port(failing.path);
    EXPECT_EQ(port.sendByte('A'), kStatusIoError);
    EXPECT_EQ(port.sendByte('B'), kStatusIoError);
    EXPECT_EQ(port.endJob(), kStatusIoError);
    EXPECT_EQ(port.failureReason(), failing.reason);
    EXPECT_EQ(port.name(), "file:" + failing.path);
    EXPECT_EQ(port.finish(), "");
  }
}

}  // namespace
}  // namespace cdinsert::ports
