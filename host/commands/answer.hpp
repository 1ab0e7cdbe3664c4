#pragma once

#include <string>

namespace horalia {

// One answer to a page call: resolved with, or rejected with, a JSON value.
struct Answer {
  bool resolved;
  std::string json;  // the answer as JSON text
};

}  // namespace horalia
