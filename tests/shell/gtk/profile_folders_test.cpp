#include "host/shell/gtk/profile_folders.hpp"

#include <gtest/gtest.h>

namespace horalia::shell {
namespace {

constexpr std::string_view kId = "com.velmora.timestamp";
const std::string kLatin1 = "/tmp/Jos\xe9";  // not UTF-8

struct Case {
  const char* what;
  UserEnvironment environment;
  std::optional<std::string> data;  // expected profile folders; nullopt: in memory only
  std::optional<std::string> cache;
};

TEST(ProfileFolders, FollowTheBaseDirectoryRulesAndNeverTheWorkingDirectory) {
  const std::vector<Case> cases = {
      {"absolute variables",
       {"/d", "/c", "/h", "/a"},
       "/d/com.velmora.timestamp",
       "/c/com.velmora.timestamp"},
      {"trailing slash",
       {"/d/", "/c/", "/h", "/a"},
       "/d/com.velmora.timestamp",
       "/c/com.velmora.timestamp"},
      {"unset variables",
       {std::nullopt, std::nullopt, "/h", "/a"},
       "/h/.local/share/com.velmora.timestamp",
       "/h/.cache/com.velmora.timestamp"},
      {"empty variables",
       {"", "", "/h", "/a"},
       "/h/.local/share/com.velmora.timestamp",
       "/h/.cache/com.velmora.timestamp"},
      {"relative variables",
       {"rel-data", "./rel-cache", "/h", "/a"},
       "/h/.local/share/com.velmora.timestamp",
       "/h/.cache/com.velmora.timestamp"},
      {"no HOME",
       {std::nullopt, std::nullopt, std::nullopt, "/a"},
       "/a/.local/share/com.velmora.timestamp",
       "/a/.cache/com.velmora.timestamp"},
      {"empty HOME",
       {std::nullopt, "rel", "", "/a"},
       "/a/.local/share/com.velmora.timestamp",
       "/a/.cache/com.velmora.timestamp"},
      {"relative HOME",
       {std::nullopt, std::nullopt, "home", "/a"},
       "/a/.local/share/com.velmora.timestamp",
       "/a/.cache/com.velmora.timestamp"},
      {"variables not UTF-8",
       {kLatin1, kLatin1 + "c", "/h", "/a"},
       "/h/.local/share/com.velmora.timestamp",
       "/h/.cache/com.velmora.timestamp"},
      {"UTF-8 variables",
       {"/tmp/Jos\xc3\xa9", "/tmp/\xc3\xb1", "/h", "/a"},
       "/tmp/Jos\xc3\xa9/com.velmora.timestamp",
       "/tmp/\xc3\xb1/com.velmora.timestamp"},
      {"HOME not UTF-8 either", {kLatin1, std::nullopt, kLatin1, "/a"}, std::nullopt, std::nullopt},
      {"no home folder at all",
       {"/d", "rel", std::nullopt, std::nullopt},
       std::nullopt,
       std::nullopt},
  };
  for (const auto& c : cases) {
    auto folders = profile_folders(c.environment, kId);
    if (!c.data) {
      EXPECT_FALSE(folders) << c.what;
      continue;
    }
    ASSERT_TRUE(folders) << c.what;
    EXPECT_EQ(folders->data, *c.data) << c.what;
    EXPECT_EQ(folders->cache, *c.cache) << c.what;
  }
}

TEST(ProfileFolders, BaseFoldersSayWhenTheEnvironmentMustBeCorrected) {
  struct BaseCase {
    const char* what;
    UserEnvironment environment;
    std::optional<std::string> path;
    bool agrees;
  };
  const std::vector<BaseCase> cases = {
      {"absolute", {"/d", std::nullopt, "/h", "/a"}, "/d", true},
      {"unset, HOME absolute", {std::nullopt, std::nullopt, "/h", "/a"}, "/h/.local/share", true},
      {"relative", {"rel", std::nullopt, "/h", "/a"}, "/h/.local/share", false},
      {"unset, HOME relative", {std::nullopt, std::nullopt, "h", "/a"}, "/a/.local/share", false},
      {"unset, no HOME",
       {std::nullopt, std::nullopt, std::nullopt, "/a"},
       "/a/.local/share",
       false},
      {"not UTF-8 is still a valid base", {kLatin1, std::nullopt, "/h", "/a"}, kLatin1, true},
      {"nothing absolute", {"rel", std::nullopt, "h", std::nullopt}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    const BaseFolder base = user_data_base(c.environment);
    EXPECT_EQ(base.path, c.path) << c.what;
    EXPECT_EQ(base.environment_agrees, c.agrees) << c.what;
  }
  const BaseFolder cache = user_cache_base({"/d", "rel", "/h", "/a"});
  EXPECT_EQ(cache.path, "/h/.cache");
  EXPECT_FALSE(cache.environment_agrees);
}

}  // namespace
}  // namespace horalia::shell
