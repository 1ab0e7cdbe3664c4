// The host's own small files: whatever else lies at their path, or whoever else can change the
// folder, reading and writing them never blocks, never reads past the bound and never writes
// through a link.

#include "host/shell/gtk/own_folder.hpp"

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using horalia::shell::OwnFolder;

namespace {

class OwnFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ =
        fs::temp_directory_path() / ("horalia-own-folder-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    folder_ = root_ / "com.example.app";
  }
  void TearDown() override {
    if (fs::exists(folder_)) fs::permissions(folder_, fs::perms::owner_all);
    fs::remove_all(root_);
  }

  OwnFolder open_folder() {
    auto folder = OwnFolder::open(folder_.string());
    EXPECT_TRUE(folder.has_value());
    return std::move(*folder);
  }

  fs::path root_;
  fs::path folder_;
};

void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

std::string read_whole(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(OwnFolderTest, MakesTheFolderForTheUserAloneAndKeepsAFileThere) {
  auto folder = open_folder();
  EXPECT_EQ(fs::status(folder_).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(folder.read("f", 100), std::nullopt);
  ASSERT_TRUE(folder.replace("f", "first"));
  EXPECT_EQ(folder.read("f", 100), "first");
  ASSERT_TRUE(folder.replace("f", "second"));
  EXPECT_EQ(folder.read("f", 100), "second");
  EXPECT_EQ(fs::status(folder_ / "f").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(OwnFolderTest, ReadsOnlyRegularFilesOfTheUserWithinTheBound) {
  auto folder = open_folder();
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder_ / "zero");
  write(root_ / "target", "text");
  fs::create_symlink(root_ / "target", folder_ / "link");
  write(folder_ / "big", "");
  fs::resize_file(folder_ / "big", 3ull << 30);  // sparse
  write(folder_ / "exact", "12345");
  write(folder_ / "shared", "12345");
  fs::permissions(folder_ / "shared", fs::perms::group_write, fs::perm_options::add);
  fs::create_directory(folder_ / "folder");

  for (const char* name : {"fifo", "zero", "link", "big", "shared", "folder", "missing"}) {
    EXPECT_EQ(folder.read(name, 1000), std::nullopt) << name;
  }
  EXPECT_EQ(folder.read("exact", 5), "12345");
  EXPECT_EQ(folder.read("exact", 4), std::nullopt);
}

TEST_F(OwnFolderTest, ReplacesWhatLiesThereWithoutWritingThroughIt) {
  auto folder = open_folder();
  write(root_ / "target", "the user's own words");
  fs::create_symlink(root_ / "target", folder_ / "link");
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  for (const char* name : {"link", "fifo"}) {
    ASSERT_TRUE(folder.replace(name, "mine")) << name;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder_ / name))) << name;
    EXPECT_EQ(folder.read(name, 100), "mine") << name;
  }
  EXPECT_EQ(read_whole(root_ / "target"), "the user's own words");
}

TEST_F(OwnFolderTest, AFolderOthersCouldChangeIsNotUsed) {
  fs::create_directory(folder_);
  for (auto mode : {fs::perms::owner_all | fs::perms::group_all,
                    fs::perms::owner_all | fs::perms::others_all, fs::perms::all}) {
    fs::permissions(folder_, mode);
    EXPECT_FALSE(OwnFolder::open(folder_.string()).has_value()) << static_cast<int>(mode);
  }
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  EXPECT_TRUE(OwnFolder::open(folder_.string()).has_value());
  // A link in the folder's place, even to a folder of the user's.
  fs::create_directory(root_ / "elsewhere");
  fs::create_directory_symlink(root_ / "elsewhere", root_ / "linked");
  EXPECT_FALSE(OwnFolder::open((root_ / "linked").string()).has_value());
  // Another user's folder (only root can make one).
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(folder_.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(OwnFolder::open(folder_.string()).has_value());
  }
}

}  // namespace
