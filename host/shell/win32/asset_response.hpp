#pragma once

#include <string_view>

#include "host/context/context.hpp"
#include "host/shell/win32/engine.hpp"

namespace horalia::shell::win32 {

// The answer to a request for `address`: an entry of the table under `origin`, decompressed, with
// its content type ("" and "/" are index.html); 404 for anything else. No Content-Security-Policy
// or other header is added.
ServedResource asset_response(const AssetTable& table, std::string_view origin,
                              std::string_view address);

}  // namespace horalia::shell::win32
