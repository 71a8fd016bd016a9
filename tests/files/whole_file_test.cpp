/*
 * Exercises WholeFile against real files, links, pipes and FIFOs in a temporary folder. Tests open
 * a target, write through the raw descriptor, then commit or give up, and compare the folder with
 * what should be there. For a regular target the new bytes stay in a neighbouring temporary until
 * the commit; descriptors and FIFOs are written directly. Listing the folder afterwards shows
 * whether anything was left behind.
 */
#include "files/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace cdinsert::files {
namespace {

namespace fs = std::filesystem;

// What went wrong, or nothing for done.
std::optional<std::string> problemOf(const os::Outcome& outcome) {
  if (outcome.ok()) return std::nullopt;
  return outcome.reason();
}

struct WholeFileTest : ::testing::Test {
  fs::path folder;

  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so the name has to be a writable array, not a
    // pointer to a literal.
    char name[] = "/tmp/whole-file-XXXXXX";
    folder = mkdtemp(name);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string path(const std::string& name) const { return (folder / name).string(); }
  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void put(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  // A failed ASSERT returns from this helper only; the calling test carries on.
  static void write(WholeFile& file, const std::string& text) {
    ASSERT_EQ(::write(file.fd(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // The names in the folder: a temporary left behind shows here.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
      found.push_back(entry.path().filename());
    // Directory iteration has no fixed order, so sorting makes the lists comparable.
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST_F(WholeFileTest, ARegularTargetChangesOnlyAtTheCommit) {
  put(path("out"), "earlier capture");
  WholeFile file;
  ASSERT_EQ(problemOf(file.open(path("out"), WholeFile::Blocking::kNonBlocking)), std::nullopt);
  write(file, "new");
  EXPECT_EQ(contents(path("out")), "earlier capture") << "nothing shows before the commit";
  EXPECT_EQ(names().size(), 2u) << "the temporary sits beside the target";
  ASSERT_EQ(problemOf(file.commit()), std::nullopt);
  EXPECT_EQ(contents(path("out")), "new");
  EXPECT_EQ(names(), std::vector<std::string>{"out"});
  EXPECT_FALSE(file.isOpen());
}

TEST_F(WholeFileTest, AnAbandonedFileLeavesTheTargetAndNoTemporary) {
  put(path("kept"), "earlier capture");
  {
    // The inner scope ends without a commit, so the destructor has to do the cleaning up.
    WholeFile file;
    ASSERT_EQ(problemOf(file.open(path("kept"), WholeFile::Blocking::kBlocking)), std::nullopt);
    write(file, "half");
  }
  EXPECT_EQ(contents(path("kept")), "earlier capture");
  WholeFile fresh;
  ASSERT_EQ(problemOf(fresh.open(path("fresh"), WholeFile::Blocking::kBlocking)), std::nullopt);
  // Here the object is still alive when the folder is listed, so abandon itself must remove the
  // temporary, and the target "fresh" must never appear.
  fresh.abandon();
  EXPECT_EQ(names(), std::vector<std::string>{"kept"});
}

TEST_F(WholeFileTest, ANewFileGetsTheUsualModeLessTheUmask) {
  // The mask is put back before the commit, so the mode must come from the mask in force at open:
  // 0666 less 027 gives 0640.
  const mode_t previous = umask(027);
  WholeFile file;
  ASSERT_EQ(problemOf(file.open(path("made"), WholeFile::Blocking::kBlocking)), std::nullopt);
  umask(previous);
  ASSERT_EQ(problemOf(file.commit()), std::nullopt);
  EXPECT_EQ(fs::status(path("made")).permissions(), fs::perms(0640));
}

TEST_F(WholeFileTest, AReplacedFileKeepsItsPermissionBits) {
  // No single default mode could satisfy all three rounds, and 0755 has execute bits that a newly
  // made file would not get.
  for (const mode_t mode : {0600, 0640, 0755}) {
    put(path("kept-mode"), "earlier");
    ASSERT_EQ(chmod(path("kept-mode").c_str(), mode), 0);
    WholeFile file;
    ASSERT_EQ(problemOf(file.open(path("kept-mode"), WholeFile::Blocking::kBlocking)),
              std::nullopt);
    write(file, "new");
    ASSERT_EQ(problemOf(file.commit()), std::nullopt);
    EXPECT_EQ(contents(path("kept-mode")), "new");
    EXPECT_EQ(fs::status(path("kept-mode")).permissions(), fs::perms(mode)) << std::oct << mode;
  }
}

// A path naming a descriptor of the program's own is written through it:
// no temporary, nothing truncated, the descriptor's own offset and flags.
TEST_F(WholeFileTest, AnOwnDescriptorIsWrittenThroughAsItIs) {
  put(path("log"), "earlier lines\n");
  // With O_APPEND the new line lands after the earlier one; a truncation or a replaced file would
  // lose "earlier lines".
  const int appending = ::open(path("log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(appending, 0);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const std::pair<std::string, int> cases[] = {
      {"/dev/fd/" + std::to_string(appending), appending},
      {"/proc/self/fd/" + std::to_string(pipeEnds[1]), pipeEnds[1]},
  };
  for (const auto& [named, fd] : cases) {
    WholeFile file;
    ASSERT_EQ(problemOf(file.open(named, WholeFile::Blocking::kNonBlocking)), std::nullopt)
        << named;
    EXPECT_TRUE(file.sharesDescriptor()) << named;
    EXPECT_FALSE(file.replacesTarget()) << named;
    write(file, "new\n");
    ASSERT_EQ(problemOf(file.commit()), std::nullopt);
    // Non-blocking was asked for at open, yet the shared descriptor must not take the flag on. The
    // check also fails if the commit closed the descriptor, since fcntl then returns -1, which has
    // every bit set.
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "its flags are left alone";
  }
  EXPECT_EQ(contents(path("log")), "earlier lines\nnew\n");
  // Four bytes are read into eight zeroed ones, so the text stays terminated for the string
  // comparison.
  char got[8] = {};
  EXPECT_EQ(read(pipeEnds[0], got, sizeof got), 4);
  EXPECT_STREQ(got, "new\n");
  close(appending);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  EXPECT_EQ(names(), std::vector<std::string>{"log"});
}

TEST_F(WholeFileTest, ALinkOfAnotherUserIsRefusedAndItsTargetUntouched) {
  put(path("victim"), "someone's file");
  fs::create_symlink(path("victim"), path("planted"));
  // Any id other than the effective user's will do: root takes 65534, others the next number up.
  const uid_t other = geteuid() == 0 ? 65534 : geteuid() + 1;
  // lchown changes the link itself, where chown would follow it to the victim. Giving files away
  // normally needs privilege, hence the skip.
  if (lchown(path("planted").c_str(), other, static_cast<gid_t>(-1)) != 0)
    GTEST_SKIP() << "cannot give a link to another user here";
  // The planted link itself, and a link of the user's own that leads to it.
  fs::create_symlink("planted", path("mine"));
  const std::pair<const char*, const char*> cases[] = {
      {"planted", "is a symbolic link owned by another user: not followed"},
      {"mine", "leads to a symbolic link owned by another user: not followed"},
  };
  for (const auto& [name, reason] : cases) {
    WholeFile file;
    const auto problem = problemOf(file.open(path(name), WholeFile::Blocking::kNonBlocking));
    ASSERT_TRUE(problem.has_value()) << name;
    EXPECT_EQ(*problem, reason);
  }
  EXPECT_EQ(contents(path("victim")), "someone's file");
  EXPECT_TRUE(fs::is_symlink(path("planted")));
}

TEST_F(WholeFileTest, ALinkOfTheUsersOwnReplacesWhatItPointsAt) {
  put(path("real"), "old");
  fs::create_symlink("real", path("mine"));
  // A relative link target resolves from the link's own folder, and this one does not exist yet,
  // so the commit has to create it there without replacing the link.
  fs::create_symlink("not-yet", path("dangling"));
  for (const char* name : {"mine", "dangling"}) {
    WholeFile file;
    ASSERT_EQ(problemOf(file.open(path(name), WholeFile::Blocking::kBlocking)), std::nullopt)
        << name;
    write(file, "new");
    ASSERT_EQ(problemOf(file.commit()), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(path(name))) << "the link stays a link";
    EXPECT_EQ(contents(path(name)), "new");
  }
  EXPECT_EQ(contents(path("not-yet")), "new");
}

TEST_F(WholeFileTest, AFifoIsWrittenAsItIsAndOneWithoutAReaderFailsAtOnce) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  // A non-blocking open of a FIFO for writing fails at once when nobody reads it; a blocking one
  // would hang the test.
  WholeFile unread;
  EXPECT_EQ(problemOf(unread.open(path("fifo"), WholeFile::Blocking::kNonBlocking)),
            "is a FIFO that nothing reads: start its reader first");
  // O_NONBLOCK lets the reading end open before there is a writer.
  const int reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  WholeFile file;
  ASSERT_EQ(problemOf(file.open(path("fifo"), WholeFile::Blocking::kNonBlocking)), std::nullopt);
  write(file, "abc");
  ASSERT_EQ(problemOf(file.commit()), std::nullopt);
  char got[4] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 3);
  EXPECT_STREQ(got, "abc");
  close(reader);
  EXPECT_TRUE(fs::is_fifo(path("fifo")));
}

TEST_F(WholeFileTest, WhatCannotBeMadeSaysWhy) {
  fs::create_directory(path("folder"));
  const std::pair<std::string, std::string> cases[] = {
      {path("missing/out"), "No such file or directory"},
      {path("folder"), "Is a directory"},
  };
  for (const auto& [target, reason] : cases) {
    WholeFile file;
    EXPECT_EQ(problemOf(file.open(target, WholeFile::Blocking::kBlocking)), reason) << target;
  }
  // Neither failure may leave a temporary or create the missing parent folder.
  EXPECT_EQ(names(), std::vector<std::string>{"folder"});
}

}  // namespace
}  // namespace cdinsert::files
