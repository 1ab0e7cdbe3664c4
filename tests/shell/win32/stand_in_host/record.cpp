#include "record.hpp"

#include <cstdio>

#include "host/shell/bridge_router.hpp"

namespace horalia::test {

void record(std::string_view event, const std::string& fields) {
  std::string line = "{\"event\":" + json_quote(event);
  if (!fields.empty()) line += "," + fields;
  line += "}\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace horalia::test
