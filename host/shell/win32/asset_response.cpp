#include "host/shell/win32/asset_response.hpp"

#include "host/context/web_address.hpp"

namespace horalia::shell::win32 {

ServedResource asset_response(const AssetTable& table, std::string_view origin,
                              std::string_view address) {
  ServedResource not_found;
  const auto request_origin = origin_of(address);
  if (!request_origin || *request_origin != origin) return not_found;
  // The path is what follows the origin as the page wrote it, up to a query or fragment. The
  // origin is compared in lower case, so its length is the authority's as written.
  const std::size_t authority = address.find("://");
  if (authority == std::string_view::npos) return not_found;
  std::string_view rest = address.substr(authority + 3);
  const std::size_t path_start = rest.find_first_of("/?#");
  rest = path_start == std::string_view::npos ? std::string_view() : rest.substr(path_start);
  rest = rest.substr(0, rest.find_first_of("?#"));
  auto asset = find_asset(table, rest);
  if (!asset) return not_found;
  return ServedResource{200, "OK", std::string(asset->content_type), std::move(asset->bytes)};
}

}  // namespace horalia::shell::win32
