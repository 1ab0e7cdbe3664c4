#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace horalia::shell::win32 {

// The web view's profile folder: `identifier` inside the user's local application-data folder
// (the known folder LocalAppData). Nothing when that folder cannot be determined, so that the
// runtime's own default applies.
std::optional<std::string> web_view_data_folder(std::string_view identifier);

}  // namespace horalia::shell::win32
