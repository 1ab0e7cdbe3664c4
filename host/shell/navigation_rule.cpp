#include "host/shell/navigation_rule.hpp"

#include "host/context/web_address.hpp"

namespace horalia::shell {

bool may_show_in_top_frame(std::string_view address, std::string_view app_origin,
                           std::string_view start_address) {
  auto origin = origin_of(address);
  if (!origin) return false;
  return *origin == app_origin || origin == origin_of(start_address);
}

bool may_navigate(std::string_view address, std::string_view app_origin,
                  std::string_view start_address) {
  return address == "about:srcdoc" || may_show_in_top_frame(address, app_origin, start_address);
}

}  // namespace horalia::shell
