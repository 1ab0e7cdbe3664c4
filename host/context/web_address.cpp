#include "host/context/web_address.hpp"

#include <memory>
#include <string>

#include <glib.h>

#include "host/context/address_parts.hpp"

namespace horalia {
namespace {

struct UriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

using address_parts::default_port;
using address_parts::lower;

}  // namespace

std::optional<std::string> origin_of(std::string_view address) {
  std::string text(address);
  UriPtr uri(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr));
  if (!uri) return std::nullopt;
  const char* host = g_uri_get_host(uri.get());
  if (host == nullptr || *host == '\0') return std::nullopt;
  std::string scheme = lower(g_uri_get_scheme(uri.get()));
  std::string origin = scheme + "://";
  // GLib gives IPv6 literals without their brackets.
  std::string host_text = lower(host);
  if (host_text.find(':') != std::string::npos) {
    host_text.insert(host_text.begin(), '[');
    host_text.push_back(']');
  }
  origin += host_text;
  int port = g_uri_get_port(uri.get());
  if (port != -1 && port != default_port(scheme)) {
    origin += ':';
    origin += std::to_string(port);
  }
  return origin;
}

OrError<WebAddress> parse_web_address(std::string_view text) {
  std::string owned(text);
  // GLib lets spaces through in a host; an address has none, nor any control character.
  for (unsigned char c : owned) {
    if (c <= 0x20 || c == 0x7f)
      return Failure{"the address \"" + owned + "\" contains a space or control character"};
  }
  GError* raw_error = nullptr;
  UriPtr uri(g_uri_parse(owned.c_str(), G_URI_FLAGS_NONE, &raw_error));
  std::unique_ptr<GError, ErrorFree> error(raw_error);
  if (!uri) {
    return Failure{"the address \"" + owned + "\" does not parse (" +
                   (error ? std::string(error->message) : std::string("unknown reason")) + ")"};
  }
  std::string scheme = lower(g_uri_get_scheme(uri.get()));
  if (scheme != "http" && scheme != "https") {
    return Failure{"the address \"" + owned + "\" is not an http or https address"};
  }
  auto origin = origin_of(owned);
  if (!origin) return Failure{"the address \"" + owned + "\" has no host"};
  return WebAddress{owned, *origin};
}

}  // namespace horalia
