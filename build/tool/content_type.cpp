/*
 * Maps a path to a content type through a table keyed by extension, and tells whether a content
 * type counts as text. A text type added to the table outside "text/" has to be added to the
 * second function as well.
 */
#include "content_type.hpp"

#include <array>
#include <utility>

namespace horalia::build {

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> k_types{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".ico", "image/vnd.microsoft.icon"},
      {".webp", "image/webp"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
      {".txt", "text/plain"},
      {".woff2", "font/woff2"},
      {".wasm", "application/wasm"},
      {".map", "application/json"},
      {".xml", "application/xml"},
  }};
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name. Dropping the folders
  // first keeps the dot in "v1.2/readme" from starting an extension.
  const std::string_view name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos) {
    // The dot is kept, as in the table: "app.min.js" gives ".js".
    const std::string_view extension = name.substr(dot);
    for (const auto& [known, type] : k_types)
      if (extension == known) return type;
  }
  return "application/octet-stream";
}

bool is_text_type(std::string_view content_type) {
  return content_type.starts_with("text/") || content_type == "image/svg+xml" ||
         content_type == "application/json" || content_type == "application/xml";
}

}  // namespace horalia::build
