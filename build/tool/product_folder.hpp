#pragma once

// The page's distribution folder as the product expects it: the start page, its one script and
// one stylesheet (named with a content hash), the page icon and the social-preview picture.

#include <string>
#include <string_view>
#include <vector>

namespace horalia::build {

// What is wrong with a folder that holds `files` (relative, "/"-separated, as list_files gives
// them) and whose start page reads `index_html` (ignored if the folder lacks it); one line per
// problem, empty if the folder is fit to ship.
std::vector<std::string> product_folder_problems(const std::vector<std::string>& files,
                                                 std::string_view index_html);

}  // namespace horalia::build
