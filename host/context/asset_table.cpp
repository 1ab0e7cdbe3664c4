#include "host/context/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace horalia {
namespace {

// Far above any page file; stops a damaged entry from growing without bound.
constexpr std::size_t k_max_asset_size = 64 * 1024 * 1024;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
using Decoder = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

std::string_view normalized(std::string_view path) {
  if (path.empty() || path == "/") return "/index.html";
  return path;
}

bool names_entry(const AssetEntry& entry, std::string_view path) {
  if (path.front() == '/') return entry.path == path;
  return entry.path.size() == path.size() + 1 && entry.path.front() == '/' &&
         entry.path.substr(1) == path;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> compressed,
                                                           std::size_t limit) {
  Decoder decoder{BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)};
  if (!decoder) return std::nullopt;

  std::vector<std::uint8_t> out;
  const std::uint8_t* next_in = compressed.data();
  std::size_t available_in = compressed.size();
  for (;;) {
    const std::size_t old_size = out.size();
    const std::size_t chunk = std::max<std::size_t>(compressed.size() * 4, 16 * 1024);
    out.resize(old_size + chunk);
    std::uint8_t* next_out = out.data() + old_size;
    std::size_t available_out = chunk;
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    out.resize(old_size + (chunk - available_out));
    if (out.size() > limit) return std::nullopt;
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (available_in != 0) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // the stream ends early
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

std::optional<ServedAsset> find_asset(const AssetTable& table, std::string_view path) {
  path = normalized(path);
  for (const AssetEntry& entry : table.entries) {
    if (!names_entry(entry, path)) continue;
    auto bytes = brotli_decompress(entry.brotli, k_max_asset_size);
    if (!bytes) return std::nullopt;
    return ServedAsset{std::move(*bytes), entry.content_type};
  }
  return std::nullopt;
}

}  // namespace horalia
