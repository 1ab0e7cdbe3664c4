#pragma once

// The page's files compiled into the executable, Brotli-compressed, and their lookup.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace horalia {

struct AssetEntry {
  std::string_view path;  // with a leading "/", e.g. "/index.html"
  std::span<const std::uint8_t> brotli;
  std::string_view content_type;
};

struct AssetTable {
  std::span<const AssetEntry> entries;
};

struct ServedAsset {
  std::vector<std::uint8_t> bytes;
  std::string_view content_type;
};

// `path` is the path part of a request, already stripped of query and fragment. "" and "/" mean
// "/index.html"; a path without its leading "/" is looked up as if it had one. A path the table
// lacks, or an entry that does not decompress, gives std::nullopt.
std::optional<ServedAsset> find_asset(const AssetTable& table, std::string_view path);

// The whole Brotli stream in `compressed`, decoded; std::nullopt if it is corrupt, truncated,
// followed by stray bytes, or would exceed `limit` bytes.
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> compressed,
                                                           std::size_t limit);

}  // namespace horalia
