// find_asset on hand-made tables: lookup rules, and entries whose stored bytes do not decode.

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/context/asset_table.hpp"

namespace horalia {
namespace {

std::vector<std::uint8_t> compress(std::string_view text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::vector<std::uint8_t> out(size);
  const bool ok = BrotliEncoderCompress(
      BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
      reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  EXPECT_TRUE(ok);
  out.resize(size);
  return out;
}

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(AssetLookup, FindsEntriesByPath) {
  const auto home = compress("<p>home</p>");
  const auto app = compress("let x = 1;");
  const AssetEntry entries[] = {
      {"/index.html", home, "text/html"},
      {"/app/main.js", app, "text/javascript"},
  };
  const AssetTable table{entries};

  const struct {
    std::string_view path;
    std::optional<std::string_view> body;
    std::string_view content_type;
  } cases[] = {
      {"", "<p>home</p>", "text/html"},
      {"/", "<p>home</p>", "text/html"},
      {"/index.html", "<p>home</p>", "text/html"},
      {"/app/main.js", "let x = 1;", "text/javascript"},
      {"app/main.js", "let x = 1;", "text/javascript"},
      {"/app", std::nullopt, ""},
      {"/main.js", std::nullopt, ""},
      {"/app/main.js/", std::nullopt, ""},
      {"//", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto served = find_asset(table, c.path);
    ASSERT_EQ(served.has_value(), c.body.has_value());
    if (!served) continue;
    EXPECT_EQ(served->bytes, bytes(*c.body));
    EXPECT_EQ(served->content_type, c.content_type);
  }
}

TEST(AssetLookup, EmptyTableFindsNothing) {
  const AssetTable table{};
  EXPECT_FALSE(find_asset(table, "").has_value());
  EXPECT_FALSE(find_asset(table, "/index.html").has_value());
}

TEST(AssetLookup, EmptyFileIsServedEmpty) {
  const auto empty = compress("");
  const AssetEntry entries[] = {{"/empty.txt", empty, "text/plain"}};
  const auto served = find_asset(AssetTable{entries}, "/empty.txt");
  ASSERT_TRUE(served.has_value());
  EXPECT_TRUE(served->bytes.empty());
}

TEST(AssetLookup, LargeEntryDecodesWhole) {
  std::string big;
  for (int i = 0; i < 200'000; ++i) big += std::to_string(i * 7919 % 100'003) + ',';
  const auto stored = compress(big);
  const AssetEntry entries[] = {{"/big.txt", stored, "text/plain"}};
  const auto served = find_asset(AssetTable{entries}, "/big.txt");
  ASSERT_TRUE(served.has_value());
  EXPECT_EQ(served->bytes, bytes(big));
}

TEST(AssetLookup, EntriesThatDoNotDecodeAreNotFound) {
  const auto good = compress("the quick brown fox jumps over the lazy dog, twice over");
  auto truncated = good;
  truncated.resize(good.size() / 2);
  auto trailing = good;
  trailing.push_back(0x42);
  auto flipped = good;
  flipped[flipped.size() / 2] ^= 0xff;
  const std::vector<std::uint8_t> nothing;
  const std::vector<std::uint8_t> garbage = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

  const AssetEntry entries[] = {
      {"/good", good, "text/plain"},         {"/truncated", truncated, "text/plain"},
      {"/trailing", trailing, "text/plain"}, {"/flipped", flipped, "text/plain"},
      {"/nothing", nothing, "text/plain"},   {"/garbage", garbage, "text/plain"},
  };
  const AssetTable table{entries};
  EXPECT_TRUE(find_asset(table, "/good").has_value());
  for (const std::string_view path : {"/truncated", "/trailing", "/nothing", "/garbage"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(find_asset(table, path).has_value());
  }
  // Brotli carries no checksum, so a flipped byte may still decode to something; it must not
  // crash either way.
  (void)find_asset(table, "/flipped");
}

TEST(AssetLookup, DecodingStopsAtTheLimit) {
  const std::string text(100'000, 'a');
  const auto stored = compress(text);
  EXPECT_FALSE(brotli_decompress(stored, 99'999).has_value());
  const auto whole = brotli_decompress(stored, 100'000);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->size(), 100'000u);
}

}  // namespace
}  // namespace horalia
