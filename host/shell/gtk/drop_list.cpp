#include "host/shell/gtk/drop_list.hpp"

#include <glib.h>

#include "host/shell/bridge_router.hpp"
#include "host/shell/gtk/gobject_ptr.hpp"

namespace horalia::shell {
namespace {

// Whether a file: address's host part names this computer: none, "localhost" or its own name.
bool is_local_host(const char* host) {
  return host == nullptr || *host == '\0' || g_ascii_strcasecmp(host, "localhost") == 0 ||
         g_ascii_strcasecmp(host, g_get_host_name()) == 0;
}

}  // namespace

std::string dropped_paths_json(std::string_view uri_list) {
  std::string json = "{\"paths\":[";
  // The reader takes a C string: the list ends at a NUL.
  const std::string text(uri_list);
  GStrvPtr uris(g_uri_list_extract_uris(text.c_str()));
  bool first = true;
  for (char** uri = uris.get(); *uri != nullptr; ++uri) {
    char* raw_host = nullptr;
    GCharPtr path(g_filename_from_uri(*uri, &raw_host, nullptr));
    GCharPtr host(raw_host);
    if (!path || !is_local_host(host.get())) continue;
    GCharPtr display(g_filename_display_name(path.get()));
    if (!first) json += ",";
    json += json_quote(display.get());
    first = false;
  }
  return json + "]}";
}

}  // namespace horalia::shell
