#pragma once

// What the stand-in saw, one JSON object a line on standard output, for the test to read.

#include <string>
#include <string_view>

#include "base64.hpp"

namespace horalia::test {

// {"event": name, <fields>} where `fields` is "" or JSON members without the braces.
void record(std::string_view event, const std::string& fields = {});

}  // namespace horalia::test
