#include "host/shell/win32/data_folder.hpp"

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include "host/shell/win32/wide_text.hpp"

namespace horalia::shell::win32 {

std::optional<std::string> web_view_data_folder(std::string_view identifier) {
  PWSTR path = nullptr;
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &path);
  // The out-string is freed whatever the result.
  std::string folder = take_co_text(path);
  if (FAILED(result) || folder.empty()) return std::nullopt;
  if (folder.back() != '\\') folder += '\\';
  return folder + std::string(identifier);
}

}  // namespace horalia::shell::win32
