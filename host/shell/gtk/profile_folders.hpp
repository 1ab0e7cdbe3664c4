#pragma once

// Where the web view keeps its profile on a desktop that follows the XDG base-directory rules.
// Platform-neutral: the shell reads the environment and hands the values in.

#include <optional>
#include <string>
#include <string_view>

namespace horalia::shell {

// The environment as found; nullopt for a variable that is not set.
struct UserEnvironment {
  std::optional<std::string> data_home;     // XDG_DATA_HOME
  std::optional<std::string> cache_home;    // XDG_CACHE_HOME
  std::optional<std::string> home;          // HOME
  std::optional<std::string> account_home;  // the home folder in the user database
};

// One base folder (user data or user cache) as the base-directory rules resolve it.
struct BaseFolder {
  // Absolute; nullopt when neither the variable nor a home folder gives an absolute path.
  std::optional<std::string> path;
  // Whether libraries that read the variables themselves already arrive at `path`. When not,
  // the variable must be set to `path` (or removed) before anything reads it.
  bool environment_agrees = true;
};

// $XDG_DATA_HOME when it is absolute, otherwise <home>/.local/share, where home is $HOME when it
// is absolute and the user database's home folder otherwise. Relative values are ignored.
BaseFolder user_data_base(const UserEnvironment& environment);
// The same with $XDG_CACHE_HOME and <home>/.cache.
BaseFolder user_cache_base(const UserEnvironment& environment);

struct ProfileFolders {
  std::string data;
  std::string cache;
};

// <data base>/<identifier> and <cache base>/<identifier>. The web engine takes paths as UTF-8
// text only: a base that is not valid UTF-8 gives way to the default under the home folder, and
// when no usable folder is left for either, nullopt: the profile is kept in memory only.
std::optional<ProfileFolders> profile_folders(const UserEnvironment& environment,
                                              std::string_view identifier);

}  // namespace horalia::shell
