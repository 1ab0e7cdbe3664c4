#include "host/shell/win32/shell_open.hpp"

#include <windows.h>

#include <shellapi.h>

#include "host/shell/win32/wide_text.hpp"

namespace horalia::shell::win32 {

std::optional<std::string> shell_open(const std::string& address) {
  const auto wide = to_wide(address);
  if (!wide) return "the address is not valid Unicode text";
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // The host shows no dialogs: a scheme without a handler is answered as an error instead of the
  // shell's "no app" prompt.
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = wide->c_str();
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&info)) return std::nullopt;
  return "the Windows shell has no handler for it (error " + std::to_string(GetLastError()) + ")";
}

}  // namespace horalia::shell::win32
