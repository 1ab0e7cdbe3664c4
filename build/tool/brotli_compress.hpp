#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace horalia::build {

// Brotli at its best quality; throws if the result does not decode back to `input`.
std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> input, bool text);

}  // namespace horalia::build
