#include "host/shell/gtk/asset_scheme.hpp"

#include <string>

#include <gio/gio.h>

#include "host/context/context.hpp"
#include "host/context/web_address.hpp"
#include "host/shell/gtk/gobject_ptr.hpp"

namespace horalia::shell {
namespace {

void finish_not_found(WebKitURISchemeRequest* request, const char* uri) {
  GErrorPtr error(g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s is not part of the page", uri));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void serve_asset(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& table = *static_cast<const AssetTable*>(user_data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const std::string own_origin = std::string(kAppScheme) + "://" + std::string(kAppHost);
  if (origin_of(uri) != own_origin) {
    finish_not_found(request, uri);
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto asset = find_asset(table, path == nullptr ? "" : path);
  if (!asset) {
    finish_not_found(request, uri);
    return;
  }
  const auto size = static_cast<gint64>(asset->bytes.size());
  GBytesPtr bytes(g_bytes_new(asset->bytes.data(), asset->bytes.size()));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  const std::string content_type(asset->content_type);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetTable& table) {
  const std::string scheme(kAppScheme);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_asset,
                                         const_cast<AssetTable*>(&table), nullptr);
}

}  // namespace horalia::shell
