// The embed_assets tool run as the build runs it, on folders made for each case: it must refuse
// a distribution folder that is not exactly the shipped page, naming what is wrong.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "test_files.hpp"

namespace horalia {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::write_text;

struct ToolRun {
  int status;
  std::string output;
};

struct PipeCloser {
  void operator()(FILE* pipe) const { pclose(pipe); }
};

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

ToolRun embed(const std::vector<std::string>& args) {
  std::string command = quoted(HORALIA_EMBED_ASSETS);
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, "popen failed"};
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

constexpr std::string_view k_index =
    "<!doctype html>\n<html lang=\"en\"><head>\n"
    "<link rel=\"icon\" type=\"image/x-icon\" href=\"/favicon.ico\" />\n"
    "<script type=\"module\" crossorigin src=\"/assets/index-Q1w2E3r4.js\"></script>\n"
    "<link rel=\"stylesheet\" crossorigin href=\"/assets/index-T5y6U7i8.css\">\n"
    "</head><body><div id=\"root\"></div></body></html>\n";

// A distribution folder like the one the page build writes.
void make_dist(const fs::path& dist) {
  write_text(dist / "index.html", std::string(k_index));
  write_text(dist / "assets/index-Q1w2E3r4.js", "console.log('page');\n");
  write_text(dist / "assets/index-T5y6U7i8.css", "body { margin: 0 }\n");
  fs::copy_file(HORALIA_ICON_ICO, dist / "favicon.ico");
  write_text(dist / "ogimage.webp", "RIFF....WEBPVP8 ");
}

class EmbedAssetsTool : public ::testing::Test {
 protected:
  void SetUp() override { make_dist(dist()); }
  fs::path dist() const { return temp_.path() / "dist"; }
  fs::path source() const { return temp_.path() / "out/page_assets.cpp"; }
  fs::path header() const { return temp_.path() / "out/page_assets.hpp"; }
  ToolRun embed_product() {
    return embed(
        {"--product", dist().string(), source().string(), header().string(), "page_assets"});
  }

 private:
  TempFolder temp_;
};

TEST_F(EmbedAssetsTool, WritesTheTableOfTheFiveFiles) {
  const ToolRun run = embed_product();
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
  const std::string source = test::text_of(this->source());
  for (const char* entry :
       {R"({"/assets/index-Q1w2E3r4.js", k_file_0, "text/javascript"})",
        R"({"/assets/index-T5y6U7i8.css", k_file_1, "text/css"})",
        R"({"/favicon.ico", k_file_2, "image/vnd.microsoft.icon"})",
        R"({"/index.html", k_file_3, "text/html"})", R"({"/ogimage.webp", k_file_4, "image/webp"})",
        "AssetTable page_assets()"})
    EXPECT_NE(source.find(entry), std::string::npos) << entry;
  EXPECT_NE(test::text_of(header()).find("AssetTable page_assets();"), std::string::npos);
}

TEST_F(EmbedAssetsTool, RefusesAFolderThatIsNotTheShippedPage) {
  const struct {
    const char* name;
    void (*change)(const fs::path& dist);
    const char* message;
  } cases[] = {
      {"stray file", [](const fs::path& d) { write_text(d / "stray.txt", "x"); },
       "unexpected file stray.txt"},
      {"stray file in assets",
       [](const fs::path& d) { write_text(d / "assets/logo.svg", "<svg/>"); },
       "unexpected file assets/logo.svg"},
      {"second script", [](const fs::path& d) { write_text(d / "assets/index-00000000.js", ""); },
       "unexpected file assets/index-00000000.js"},
      {"missing picture", [](const fs::path& d) { fs::remove(d / "ogimage.webp"); },
       "missing file ogimage.webp"},
      {"missing stylesheet", [](const fs::path& d) { fs::remove(d / "assets/index-T5y6U7i8.css"); },
       "missing file assets/index-<hash>.css"},
      {"start page names a script that is not there",
       [](const fs::path& d) {
         std::string index(k_index);
         index.replace(index.find("Q1w2E3r4"), 8, "Gone0000");
         write_text(d / "index.html", index);
         fs::rename(d / "assets/index-Q1w2E3r4.js", d / "assets/index-New11111.js");
       },
       "index.html names /assets/index-Gone0000.js, which is not in the folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dist());
    make_dist(dist());
    c.change(dist());
    const ToolRun run = embed_product();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(dist().string()), std::string::npos) << run.output;
  }
}

TEST_F(EmbedAssetsTool, GeneralModeTakesAnyFiles) {
  write_text(dist() / "stray.txt", "x");
  const ToolRun run = embed({dist().string(), source().string(), header().string(), "site"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(test::text_of(source()).find(R"({"/stray.txt", k_file_5, "text/plain"})"),
            std::string::npos);
}

TEST_F(EmbedAssetsTool, RefusesBadArguments) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {"no arguments", {}, 2, "usage: embed_assets"},
      {"function not a name",
       {dist().string(), source().string(), header().string(), "a::b"},
       2,
       "\"a::b\" is not a C++ function name"},
      {"no such folder",
       {(dist() / "nope").string(), source().string(), header().string(), "f"},
       1,
       "is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = embed(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  EXPECT_FALSE(fs::exists(source()));
}

}  // namespace
}  // namespace horalia
