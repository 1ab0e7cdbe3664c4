// A table made in the general mode from tests/assets/fixture_site: any files, nested folders,
// content types from the extension.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fixture_assets.hpp"
#include "test_files.hpp"

namespace horalia {
namespace {

const std::filesystem::path k_site{HORALIA_FIXTURE_SITE};

TEST(FixtureTable, HoldsEveryFileWithTheContentTypeOfItsExtension) {
  const struct {
    std::string_view path;
    std::string_view content_type;
  } expected[] = {
      {"/app.js", "text/javascript"},    {"/blob", "application/octet-stream"},
      {"/index.html", "text/html"},      {"/nested/data.json", "application/json"},
      {"/nested/tiny.png", "image/png"}, {"/notes.txt", "text/plain"},
  };
  std::set<std::string> in_table;
  for (const AssetEntry& entry : fixture_assets().entries) in_table.insert(std::string(entry.path));
  EXPECT_EQ(in_table, test::served_paths(k_site));

  for (const auto& file : expected) {
    SCOPED_TRACE(file.path);
    const auto served = find_asset(fixture_assets(), file.path);
    ASSERT_TRUE(served.has_value());
    EXPECT_EQ(served->content_type, file.content_type);
    EXPECT_EQ(served->bytes, test::bytes_of(k_site / file.path.substr(1)));
  }
}

TEST(FixtureTable, EmptyPathServesItsStartPage) {
  const auto served = find_asset(fixture_assets(), "");
  ASSERT_TRUE(served.has_value());
  EXPECT_EQ(served->bytes, test::bytes_of(k_site / "index.html"));
}

}  // namespace
}  // namespace horalia
