#include "host/shell/gtk/drop_list.hpp"

#include <gtest/gtest.h>

#include <glib.h>

#include <string>
#include <vector>

namespace horalia::shell {
namespace {

struct Case {
  const char* what;
  std::string list;
  std::string json;
};

TEST(DropList, NamesTheLocalFilesOfTheListAndNothingElse) {
  std::string here = g_get_host_name();
  for (char& c : here) c = g_ascii_toupper(c);
  const std::vector<Case> cases = {
      {"nothing", "", R"({"paths":[]})"},
      {"one file", "file:///home/ana/a.txt\r\n", R"({"paths":["/home/ana/a.txt"]})"},
      {"lines ended by LF alone, last one unended", "file:///a\nfile:///b",
       R"({"paths":["/a","/b"]})"},
      {"localhost, escapes decoded", "file://localhost/tmp/b%20c\r\n", R"({"paths":["/tmp/b c"]})"},
      {"this computer, in capitals", "file://" + here + "/x\r\n", R"({"paths":["/x"]})"},
      {"other hosts and schemes, comments",
       "# dragged\r\nhttps://example.com/x\r\nfile://elsewhere/d\r\nfile:///kept\r\n",
       R"({"paths":["/kept"]})"},
      {"quotes and backslashes escaped", "file:///tmp/a%22b%5C\r\n",
       R"({"paths":["/tmp/a\"b\\"]})"},
      {"a name that is not UTF-8, as GLib shows it", "file:///tmp/%FF\r\n",
       "{\"paths\":[\"/tmp/\xEF\xBF\xBD\"]}"},
      {"the list ends at a NUL", std::string("file:///a\r\n\0file:///b\r\n", 22),
       R"({"paths":["/a"]})"},
      {"not an address", "\xFF\xFE garbage\r\n", R"({"paths":[]})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dropped_paths_json(c.list), c.json) << c.what;
  }
}

}  // namespace
}  // namespace horalia::shell
