#pragma once

// What a file drop tells the page: the dragged list of addresses (text/uri-list) as the bytes it
// is. Needs GLib alone, no display.

#include <string>
#include <string_view>

namespace horalia::shell {

// The local files that `uri_list` names, as JSON {"paths": [...]}: file addresses whose host is
// none, "localhost" or this computer's name, each as GLib displays the file name (names that are
// not UTF-8 included). The list ends at its first NUL, as a text would; anything else is skipped.
std::string dropped_paths_json(std::string_view uri_list);

}  // namespace horalia::shell
