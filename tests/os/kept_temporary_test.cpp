#include "os/kept_temporary.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace cdinsert::os {
namespace {

namespace fs = std::filesystem;

class KeptTemporaryTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) / ("kept-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directory(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string made(const std::string& name) {
    const fs::path path = folder_ / name;
    std::ofstream(path) << "x";
    return path.string();
  }
  std::string madeFolder(const std::string& name) {
    const fs::path path = folder_ / name;
    fs::create_directory(path);
    return path.string();
  }

  fs::path folder_;
};

// What a fatal signal removes: every name kept now, a private folder with
// whatever a child has put in it, and nothing that was forgotten.
TEST_F(KeptTemporaryTest, RemovesKeptFilesAndFoldersWithWhatTheyHold) {
  const KeptTemporary file(made("file"));
  const std::string folderPath = madeFolder("private");
  for (int i = 0; i < 300; ++i) made("private/.sheet-" + std::to_string(i) + "-with-a-long-name");
  const KeptTemporary folder(folderPath, KeptTemporary::Kind::kFolder);
  KeptTemporary forgotten(made("forgotten"));
  forgotten.forget();
  KeptTemporary moved(made("moved"));
  const KeptTemporary keeper(std::move(moved));
  removeTemporariesInHaste();
  EXPECT_FALSE(fs::exists(folder_ / "file"));
  EXPECT_FALSE(fs::exists(folderPath));
  EXPECT_FALSE(fs::exists(folder_ / "moved"));
  EXPECT_TRUE(fs::exists(folder_ / "forgotten"));
}

// A module's copy of this code, handed the program's table, keeps its
// names where the program's handlers look.
TEST_F(KeptTemporaryTest, NamesGoIntoTheTableHandedOver) {
  KeptNames& own = keptNames();
  KeptNames program;
  keepNamesIn(program);
  {
    const KeptTemporary kept(made("module's"));
    EXPECT_NE(program.files[0].load(), nullptr);
    keepNamesIn(own);
    removeTemporariesInHaste();
    EXPECT_TRUE(fs::exists(folder_ / "module's")) << "not in the module's own table";
    keepNamesIn(program);
    removeTemporariesInHaste();
    EXPECT_FALSE(fs::exists(folder_ / "module's"));
  }
  EXPECT_EQ(program.files[0].load(), nullptr);
  keepNamesIn(own);
}

}  // namespace
}  // namespace cdinsert::os
