#pragma once

#include <webkit2/webkit2.h>

#include "host/context/asset_table.hpp"

namespace horalia::shell {

// Serves `table` under horalia://localhost/ for every web view of `context`, registered secure
// (a secure context: the clipboard API works) and CORS-enabled (module scripts and stylesheets
// load). Must run before the first web view exists; `table` must outlive the context.
void register_asset_scheme(WebKitWebContext* context, const AssetTable& table);

}  // namespace horalia::shell
