#pragma once

// The environment options the system web view is created with: no extra start arguments unless
// configured, and the application's own scheme registered as secure, with a host part, so that
// its pages are a secure context (the clipboard needs one).

#include <optional>
#include <string>

#include <wrl/client.h>

#include "WebView2.h"

namespace horalia::shell::win32 {

Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(
    const std::wstring& scheme, const std::wstring& origin,
    const std::optional<std::wstring>& extra_arguments);

}  // namespace horalia::shell::win32
