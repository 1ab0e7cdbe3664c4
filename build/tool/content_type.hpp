#pragma once

#include <string_view>

namespace horalia::build {

// The content type a file is served with, from its name's extension (lower case).
std::string_view content_type_for(std::string_view path);

// Whether the type is text, which Brotli compresses better in its text mode.
bool is_text_type(std::string_view content_type);

}  // namespace horalia::build
