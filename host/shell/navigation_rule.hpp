#pragma once

// Which addresses the web view may navigate to. Platform-neutral.

#include <string_view>

namespace horalia::shell {

// Whether any frame may navigate to `address`: pages of `app_origin` or of the start address's
// origin, and about:srcdoc, which only a frame with inline content can show. about:blank is
// refused: in the top frame it would replace the application's page with nothing, and a frame
// the page makes empty already shows about:blank as its first document without navigating.
bool may_navigate(std::string_view address, std::string_view app_origin,
                  std::string_view start_address);

// Whether the top frame may show `address`: only pages of those two origins. The engine tells the
// shell which frame a navigation is for only once the top frame has committed to it.
bool may_show_in_top_frame(std::string_view address, std::string_view app_origin,
                           std::string_view start_address);

}  // namespace horalia::shell
