// The product table: exactly the files of dist/, each stored at Brotli's best quality and served
// back byte for byte with its content type.

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "page_assets.hpp"
#include "test_files.hpp"

namespace horalia {
namespace {

using test::bytes_of;

const std::filesystem::path k_dist{HORALIA_DIST_DIR};

TEST(PageTable, HoldsExactlyTheFilesOfDist) {
  std::set<std::string> in_table;
  for (const AssetEntry& entry : page_assets().entries) in_table.insert(std::string(entry.path));
  EXPECT_EQ(in_table, test::served_paths(k_dist));
  EXPECT_EQ(in_table.size(), 5u);
}

TEST(PageTable, EveryEntryServesTheBytesOfItsFile) {
  for (const AssetEntry& entry : page_assets().entries) {
    SCOPED_TRACE(entry.path);
    const auto served = find_asset(page_assets(), entry.path);
    ASSERT_TRUE(served.has_value());
    const std::vector<std::uint8_t> file = bytes_of(k_dist / entry.path.substr(1));
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(served->bytes, file);
  }
}

TEST(PageTable, EveryEntryHasTheContentTypeOfItsKind) {
  const struct {
    const char* pattern;
    std::string_view content_type;
  } kinds[] = {
      {R"(/index\.html)", "text/html"},
      {R"(/assets/index-[A-Za-z0-9_-]+\.js)", "text/javascript"},
      {R"(/assets/index-[A-Za-z0-9_-]+\.css)", "text/css"},
      {R"(/favicon\.ico)", "image/vnd.microsoft.icon"},
      {R"(/ogimage\.webp)", "image/webp"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.pattern);
    int matches = 0;
    for (const AssetEntry& entry : page_assets().entries) {
      if (!std::regex_match(std::string(entry.path), std::regex(kind.pattern))) continue;
      ++matches;
      EXPECT_EQ(entry.content_type, kind.content_type);
      EXPECT_EQ(find_asset(page_assets(), entry.path)->content_type, kind.content_type);
    }
    EXPECT_EQ(matches, 1);
  }
}

TEST(PageTable, EntriesAreStoredAtBestQuality) {
  for (const AssetEntry& entry : page_assets().entries) {
    SCOPED_TRACE(entry.path);
    const std::vector<std::uint8_t> file = bytes_of(k_dist / entry.path.substr(1));
    const bool text = entry.content_type.starts_with("text/");
    std::size_t size = BrotliEncoderMaxCompressedSize(file.size());
    std::vector<std::uint8_t> best(size);
    ASSERT_TRUE(BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW,
                                      text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC, file.size(),
                                      file.data(), &size, best.data()));
    EXPECT_EQ(entry.brotli.size(), size);
  }
}

TEST(PageTable, EmptyPathAndRootServeTheStartPage) {
  const std::vector<std::uint8_t> index_html = bytes_of(k_dist / "index.html");
  for (const std::string_view path : {"", "/", "/index.html", "index.html"}) {
    SCOPED_TRACE(path);
    const auto served = find_asset(page_assets(), path);
    ASSERT_TRUE(served.has_value());
    EXPECT_EQ(served->bytes, index_html);
    EXPECT_EQ(served->content_type, "text/html");
  }
}

TEST(PageTable, PathsItLacksAreNotFound) {
  using namespace std::literals;
  for (const std::string_view path :
       {"/index.htm"sv, "/INDEX.HTML"sv, "/index.html/"sv, "//index.html"sv, "/assets"sv,
        "/assets/"sv, "/assets/index-00000000.js"sv, "/favicon.ico?v=1"sv, "/favicon.ico "sv,
        " /favicon.ico"sv, "/./favicon.ico"sv, "/assets/../favicon.ico"sv, "/%66avicon.ico"sv,
        "/favicon.ico\0"sv}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(find_asset(page_assets(), path).has_value());
  }
}

TEST(PageTable, PageIconIsTheApplicationIcon) {
  const auto served = find_asset(page_assets(), "/favicon.ico");
  ASSERT_TRUE(served.has_value());
  EXPECT_EQ(served->bytes, bytes_of(HORALIA_ICON_ICO));
}

}  // namespace
}  // namespace horalia
