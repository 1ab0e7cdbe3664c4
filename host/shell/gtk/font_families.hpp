// The CSS system font families for the web engine, which leaves them to fontconfig.
#pragma once

#include <optional>
#include <string>

#include <fontconfig/fontconfig.h>

namespace horalia::shell {

/// Whether the web engine takes a font for `family` from `config`: a font of that family, or of
/// one the configuration binds strongly in its place. Otherwise it goes on to the next family of
/// the style sheet's list.
bool engine_takes_family(FcConfig* config, const char* family);

/// A fontconfig file that includes `base_file` (the configuration `config` was loaded from) and,
/// before it, names `ui-sans-serif` and `system-ui` where `config` leaves them undefined: as
/// `system-ui` and `sans-serif`, the families a style sheet lists after them, so every lookup finds
/// the same font as before at its first try. Nothing when both are defined.
std::optional<std::string> system_family_config(FcConfig* config, const std::string& base_file);

/// Writes system_family_config for the process's own configuration into `folder` and returns the
/// file's path; nothing when no file is needed, the folder is not the user's alone (OwnFolder) or
/// the file cannot be written.
std::optional<std::string> write_system_family_config(const std::string& folder);

}  // namespace horalia::shell
