#pragma once

#include <string_view>

namespace horalia::floor {

struct Page {
  std::string_view mime;
  std::string_view body;
};

// The compiled-in page at `path`, or nullptr.
const Page* page_for(std::string_view path);

}  // namespace horalia::floor
