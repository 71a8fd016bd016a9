#include "files/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace cdinsert::files {
namespace {

namespace fs = std::filesystem;

struct WholeFileTest : ::testing::Test {
  fs::path folder;

  void SetUp() override {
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
  static void write(WholeFile& file, const std::string& text) {
    ASSERT_EQ(::write(file.fd(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // The names in the folder: a temporary left behind shows here.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
      found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST_F(WholeFileTest, ARegularTargetChangesOnlyAtTheCommit) {
  put(path("out"), "earlier capture");
  WholeFile file;
  ASSERT_EQ(file.open(path("out"), WholeFile::Blocking::kNonBlocking), std::nullopt);
  write(file, "new");
  EXPECT_EQ(contents(path("out")), "earlier capture") << "nothing shows before the commit";
  EXPECT_EQ(names().size(), 2u) << "the temporary sits beside the target";
  ASSERT_EQ(file.commit(), std::nullopt);
  EXPECT_EQ(contents(path("out")), "new");
  EXPECT_EQ(names(), std::vector<std::string>{"out"});
  EXPECT_FALSE(file.isOpen());
}

TEST_F(WholeFileTest, AnAbandonedFileLeavesTheTargetAndNoTemporary) {
  put(path("kept"), "earlier capture");
  {
    WholeFile file;
    ASSERT_EQ(file.open(path("kept"), WholeFile::Blocking::kBlocking), std::nullopt);
    write(file, "half");
  }
  EXPECT_EQ(contents(path("kept")), "earlier capture");
  WholeFile fresh;
  ASSERT_EQ(fresh.open(path("fresh"), WholeFile::Blocking::kBlocking), std::nullopt);
  fresh.abandon();
  EXPECT_EQ(names(), std::vector<std::string>{"kept"});
}

TEST_F(WholeFileTest, ANewFileGetsTheUsualModeLessTheUmask) {
  const mode_t previous = umask(027);
  WholeFile file;
  ASSERT_EQ(file.open(path("made"), WholeFile::Blocking::kBlocking), std::nullopt);
  umask(previous);
  ASSERT_EQ(file.commit(), std::nullopt);
  EXPECT_EQ(fs::status(path("made")).permissions(), fs::perms(0640));
}

TEST_F(WholeFileTest, ALinkOfAnotherUserIsRefusedAndItsTargetUntouched) {
  put(path("victim"), "someone's file");
  fs::create_symlink(path("victim"), path("planted"));
  const uid_t other = geteuid() == 0 ? 65534 : geteuid() + 1;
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
    const auto problem = file.open(path(name), WholeFile::Blocking::kNonBlocking);
    ASSERT_TRUE(problem.has_value()) << name;
    EXPECT_EQ(*problem, reason);
  }
  EXPECT_EQ(contents(path("victim")), "someone's file");
  EXPECT_TRUE(fs::is_symlink(path("planted")));
}

TEST_F(WholeFileTest, ALinkOfTheUsersOwnReplacesWhatItPointsAt) {
  put(path("real"), "old");
  fs::create_symlink("real", path("mine"));
  fs::create_symlink("not-yet", path("dangling"));
  for (const char* name : {"mine", "dangling"}) {
    WholeFile file;
    ASSERT_EQ(file.open(path(name), WholeFile::Blocking::kBlocking), std::nullopt) << name;
    write(file, "new");
    ASSERT_EQ(file.commit(), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(path(name))) << "the link stays a link";
    EXPECT_EQ(contents(path(name)), "new");
  }
  EXPECT_EQ(contents(path("not-yet")), "new");
}

TEST_F(WholeFileTest, AFifoIsWrittenAsItIsAndOneWithoutAReaderFailsAtOnce) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  WholeFile unread;
  EXPECT_EQ(unread.open(path("fifo"), WholeFile::Blocking::kNonBlocking),
            "No such device or address");
  const int reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  WholeFile file;
  ASSERT_EQ(file.open(path("fifo"), WholeFile::Blocking::kNonBlocking), std::nullopt);
  write(file, "abc");
  ASSERT_EQ(file.commit(), std::nullopt);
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
    EXPECT_EQ(file.open(target, WholeFile::Blocking::kBlocking), reason) << target;
  }
  EXPECT_EQ(names(), std::vector<std::string>{"folder"});
}

}  // namespace
}  // namespace cdinsert::files
