// The pieces of the embedding tools: the start page scanner, content types, the product
// folder rules, generated literals and the icon file reader.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "content_type.hpp"
#include "cpp_source.hpp"
#include "html_references.hpp"
#include "icon_image.hpp"
#include "product_folder.hpp"
#include "test_files.hpp"

namespace horalia::build {
namespace {

std::vector<std::string> targets(std::string_view html) {
  std::vector<std::string> out;
  for (const HtmlReference& reference : html_references(html))
    out.push_back(reference.element + (reference.rel.empty() ? "" : "[" + reference.rel + "]") +
                  " " + reference.target);
  return out;
}

TEST(HtmlReferences, FindsScriptSourcesAndLinkTargets) {
  const struct {
    std::string_view html;
    std::vector<std::string> expected;
  } cases[] = {
      {R"(<script type="module" crossorigin src="/assets/index-a1.js"></script>)",
       {"script /assets/index-a1.js"}},
      {R"(<link rel="stylesheet" crossorigin href="/assets/index-b2.css">)",
       {"link[stylesheet] /assets/index-b2.css"}},
      {R"(<LINK REL=Stylesheet HREF=/a.css><SCRIPT SRC='/b.js'></SCRIPT>)",
       {"link[stylesheet] /a.css", "script /b.js"}},
      {"<link\n  rel = \"icon\"\n  href = \"/favicon.ico\" />", {"link[icon] /favicon.ico"}},
      {R"(<!-- <script src="/commented.js"></script> --><script src="/real.js"></script>)",
       {"script /real.js"}},
      {R"(<script>document.write('<script src="/inline.js"></scr' + 'ipt>')</script><link href="/after.css" rel="stylesheet">)",
       {"link[stylesheet] /after.css"}},
      {R"(<style>a[href="/x.css"] { color: red }</style>)", {}},
      {R"(<meta property="og:image" content="https://horalia.app/ogimage.webp" /><a href="/page">)",
       {}},
      {R"(<script>let a = 1 < 2;</script>)", {}},
      {R"(<script src="/cut.js)", {"script /cut.js"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(targets(c.html), c.expected);
  }
}

TEST(HtmlReferences, LocalFileOfAReference) {
  const struct {
    std::string_view target;
    std::string_view file;
  } cases[] = {
      {"/assets/index-a1.js", "assets/index-a1.js"},
      {"assets/index-a1.js", "assets/index-a1.js"},
      {"./favicon.ico", "favicon.ico"},
      {"/favicon.ico?v=2#x", "favicon.ico"},
      {"https://horalia.app/ogimage.webp", ""},
      {"//cdn.example/x.js", ""},
      {"data:text/css,a{}", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(local_file(c.target), c.file) << c.target;
}

TEST(ContentType, FollowsTheExtension) {
  const struct {
    std::string_view path;
    std::string_view type;
  } cases[] = {
      {"index.html", "text/html"},
      {"assets/index-x.js", "text/javascript"},
      {"assets/index-x.css", "text/css"},
      {"favicon.ico", "image/vnd.microsoft.icon"},
      {"ogimage.webp", "image/webp"},
      {"a/b.png", "image/png"},
      {"a/b.svg", "image/svg+xml"},
      {"data.json", "application/json"},
      {"README", "application/octet-stream"},
      {"dir.js/file", "application/octet-stream"},
      {"INDEX.HTML", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type_for(c.path), c.type) << c.path;
}

TEST(CppSource, StringLiteralsEscapeEverythingButPrintableAscii) {
  EXPECT_EQ(cpp_string_literal("/index.html"), R"("/index.html")");
  EXPECT_EQ(cpp_string_literal("a\"b\\c"), R"("a\"b\\c")");
  EXPECT_EQ(cpp_string_literal("d\xc3\xad"
                               "a\n1"),
            R"("d\303\255a\0121")");
  EXPECT_TRUE(is_cpp_identifier("page_assets"));
  EXPECT_TRUE(is_cpp_identifier("_x9"));
  for (const std::string_view bad : {"", "9x", "a-b", "ns::f", "f()", "a b"})
    EXPECT_FALSE(is_cpp_identifier(bad)) << bad;
}

constexpr std::string_view k_good_index =
    R"(<script type="module" crossorigin src="/assets/index-Ab_1-x.js"></script>)"
    R"(<link rel="stylesheet" crossorigin href="/assets/index-Cd2.css"><link rel="icon" href="/favicon.ico">)";

const std::vector<std::string> k_good_files = {"assets/index-Ab_1-x.js", "assets/index-Cd2.css",
                                               "favicon.ico", "index.html", "ogimage.webp"};

TEST(ProductFolder, TheFiveShippedFilesPass) {
  EXPECT_EQ(product_folder_problems(k_good_files, k_good_index), std::vector<std::string>{});
}

TEST(ProductFolder, NamesEachProblem) {
  const auto with = [](std::vector<std::string> files, std::string extra) {
    files.push_back(std::move(extra));
    return files;
  };
  const auto without = [](std::vector<std::string> files, std::string_view gone) {
    std::erase(files, gone);
    return files;
  };
  const struct {
    std::string name;
    std::vector<std::string> files;
    std::string index;
    std::vector<std::string> problems;
  } cases[] = {
      {"stray file",
       with(k_good_files, "robots.txt"),
       std::string(k_good_index),
       {"unexpected file robots.txt"}},
      {"second script",
       with(k_good_files, "assets/index-Zz.js"),
       std::string(k_good_index),
       {"unexpected file assets/index-Zz.js"}},
      {"second script named first",
       with(k_good_files, "assets/index-00.js"),
       std::string(k_good_index),
       {"unexpected file assets/index-00.js"}},
      {"nested stray",
       with(k_good_files, "assets/fonts/a.woff2"),
       std::string(k_good_index),
       {"unexpected file assets/fonts/a.woff2"}},
      {"script without hash",
       with(without(k_good_files, "assets/index-Ab_1-x.js"), "assets/index.js"),
       std::string(k_good_index),
       {"unexpected file assets/index.js", "missing file assets/index-<hash>.js",
        "index.html names /assets/index-Ab_1-x.js, which is not in the folder"}},
      {"no picture",
       without(k_good_files, "ogimage.webp"),
       std::string(k_good_index),
       {"missing file ogimage.webp"}},
      {"no icon",
       without(k_good_files, "favicon.ico"),
       std::string(k_good_index),
       {"missing file favicon.ico", "index.html names /favicon.ico, which is not in the folder"}},
      {"no stylesheet",
       without(k_good_files, "assets/index-Cd2.css"),
       std::string(k_good_index),
       {"missing file assets/index-<hash>.css",
        "index.html names /assets/index-Cd2.css, which is not in the folder"}},
      {"no start page", without(k_good_files, "index.html"), "", {"missing file index.html"}},
      {"start page names another script",
       k_good_files,
       std::string(k_good_index) + R"(<script src="/assets/index-Old.js"></script>)",
       {"index.html names /assets/index-Old.js, which is not in the folder"}},
      {"start page loads no stylesheet",
       k_good_files,
       R"(<script type="module" src="/assets/index-Ab_1-x.js"></script>)",
       {"index.html does not load the stylesheet assets/index-Cd2.css"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(product_folder_problems(c.files, c.index), c.problems);
  }
}

TEST(IconImage, FindsAndDecodesThePngOfTheIconFile) {
  const std::vector<std::uint8_t> ico = test::bytes_of(HORALIA_ICON_ICO);
  const auto png = png_in_icon(ico);
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  const RgbaImage image = decode_png(png);
  EXPECT_EQ(image.width, 256);
  EXPECT_EQ(image.height, 256);
  EXPECT_EQ(image.rgba.size(), 262'144u);
}

TEST(IconImage, RejectsFilesThatAreNotIconsWithAPng) {
  std::vector<std::uint8_t> ico = test::bytes_of(HORALIA_ICON_ICO);
  auto bad_type = ico;
  bad_type[2] = 2;  // a cursor file
  auto outside = ico;
  outside[6 + 12] = 0xff;  // image offset past the end
  outside[6 + 13] = 0xff;
  auto not_png = ico;
  not_png[22 + 1] = 'X';
  std::vector<std::uint8_t> short_file = {0, 0, 1, 0, 1};
  for (const auto* file : {&bad_type, &outside, &not_png, &short_file})
    EXPECT_THROW(png_in_icon(*file), std::runtime_error);

  auto broken_png = std::vector<std::uint8_t>(png_in_icon(ico).begin(), png_in_icon(ico).end());
  broken_png.resize(broken_png.size() / 2);
  EXPECT_THROW(decode_png(broken_png), std::runtime_error);
}

}  // namespace
}  // namespace horalia::build
