// Reader for the version resource's tree of nodes (VS_VERSIONINFO,
// StringFileInfo, StringTable, String, VarFileInfo, Var).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resource_file.hpp"

namespace horalia::windows_resources {

struct VersionNode {
  std::u16string key;
  std::uint16_t type = 0;          // 1 for text values, 0 for binary ones
  std::uint16_t value_length = 0;  // in characters for text, in bytes for binary
  Bytes value;                     // the raw value bytes
  std::vector<VersionNode> children;

  // A text value without its terminating NUL.
  std::u16string text() const;
};

// Parses one node, with its children, from the start of bytes. Throws
// std::runtime_error on malformed input.
VersionNode parse_version_node(const Bytes& bytes);

struct FixedFileInfo {
  std::uint32_t signature, struct_version;
  std::uint32_t file_version_ms, file_version_ls;
  std::uint32_t product_version_ms, product_version_ls;
  std::uint32_t flags_mask, flags, os, file_type, file_subtype;
  std::uint32_t date_ms, date_ls;
};

// The fixed part (VS_FIXEDFILEINFO) held as the value of the root node.
FixedFileInfo parse_fixed_file_info(const Bytes& value);

}  // namespace horalia::windows_resources
