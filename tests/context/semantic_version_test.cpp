#include "host/context/semantic_version.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace horalia {
namespace {

TEST(SemanticVersion, OneZeroZeroIsMajorOneWithoutPreReleaseOrBuild) {
  auto version = parse_semantic_version("1.0.0");
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(*version, (SemanticVersion{1, 0, 0, "", ""}));
  EXPECT_EQ(to_string(*version), "1.0.0");
}

TEST(SemanticVersion, PreReleaseAndBuildPartsAreKept) {
  auto version = parse_semantic_version("2.10.300-rc.1+build.5-x");
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(*version, (SemanticVersion{2, 10, 300, "rc.1", "build.5-x"}));
  EXPECT_EQ(to_string(*version), "2.10.300-rc.1+build.5-x");
  EXPECT_EQ(parse_semantic_version("1.0.0-alpha-beta")->pre_release, "alpha-beta");
  EXPECT_EQ(parse_semantic_version("1.0.0+001")->build, "001");  // build digits may lead with 0
  EXPECT_EQ(parse_semantic_version("18446744073709551615.0.0")->major, 18446744073709551615u);
}

class BadVersion : public ::testing::TestWithParam<std::string> {};

TEST_P(BadVersion, DoesNotParse) {
  EXPECT_EQ(parse_semantic_version(GetParam()), std::nullopt) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Texts, BadVersion,
                         ::testing::Values("", "1", "1.0", "1.0.0.0", "01.0.0", "1.00.0", "v1.0.0",
                                           " 1.0.0", "1.0.0 ", "1.0.0-", "1.0.0+", "1.0.0-01",
                                           "1.0.0-a..b", "1.0.0-a_b", "1.0.0+a+b", "1..0", "-1.0.0",
                                           "1.0.x", "18446744073709551616.0.0",
                                           std::string("1.0.0\0", 6)));

}  // namespace
}  // namespace horalia
