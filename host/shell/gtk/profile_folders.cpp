#include "host/shell/gtk/profile_folders.hpp"

#include <glib.h>

namespace horalia::shell {
namespace {

bool is_absolute(const std::optional<std::string>& path) {
  return path && !path->empty() && path->front() == '/';
}

bool engine_accepts(const std::string& path) {
  return g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr);
}

// The home folder the defaults hang off: $HOME, or the user database's when $HOME is unusable.
std::optional<std::string> home_folder(const UserEnvironment& environment) {
  if (is_absolute(environment.home)) return environment.home;
  if (is_absolute(environment.account_home)) return environment.account_home;
  return std::nullopt;
}

std::string joined(std::string base, std::string_view tail) {
  if (base.back() != '/') base += '/';
  return base.append(tail);
}

std::optional<std::string> default_base(const UserEnvironment& environment,
                                        std::string_view below_home) {
  auto home = home_folder(environment);
  if (!home) return std::nullopt;
  return joined(*home, below_home);
}

BaseFolder base_folder(const std::optional<std::string>& variable,
                       const UserEnvironment& environment, std::string_view below_home) {
  if (is_absolute(variable)) return {*variable, true};
  // Unset or empty: readers use $HOME, which leads here only when it is absolute itself.
  const bool unset = !variable || variable->empty();
  return {default_base(environment, below_home), unset && is_absolute(environment.home)};
}

std::optional<std::string> profile_folder(const BaseFolder& base,
                                          const UserEnvironment& environment,
                                          std::string_view below_home,
                                          std::string_view identifier) {
  for (const auto& candidate : {base.path, default_base(environment, below_home)}) {
    if (candidate && engine_accepts(*candidate)) return joined(*candidate, identifier);
  }
  return std::nullopt;
}

}  // namespace

BaseFolder user_data_base(const UserEnvironment& environment) {
  return base_folder(environment.data_home, environment, ".local/share");
}

BaseFolder user_cache_base(const UserEnvironment& environment) {
  return base_folder(environment.cache_home, environment, ".cache");
}

std::optional<ProfileFolders> profile_folders(const UserEnvironment& environment,
                                              std::string_view identifier) {
  auto data = profile_folder(user_data_base(environment), environment, ".local/share", identifier);
  auto cache = profile_folder(user_cache_base(environment), environment, ".cache", identifier);
  if (!data || !cache) return std::nullopt;
  return ProfileFolders{std::move(*data), std::move(*cache)};
}

}  // namespace horalia::shell
