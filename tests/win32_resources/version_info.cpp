#include "version_info.hpp"

#include <stdexcept>

namespace horalia::windows_resources {

namespace {

// Each node: wLength, wValueLength, wType, a NUL-terminated UTF-16 key,
// padding to four bytes, the value, padding, then children up to wLength.
VersionNode parse_node(const Bytes& bytes, std::size_t start, std::size_t end) {
  const std::uint16_t length = read_u16(bytes, start);
  if (length < 6 || start + length > end) throw std::runtime_error("bad version node length");
  const std::size_t node_end = start + length;

  VersionNode node;
  node.value_length = read_u16(bytes, start + 2);
  node.type = read_u16(bytes, start + 4);
  std::size_t offset = start + 6;
  for (;;) {
    if (offset + 2 > node_end) throw std::runtime_error("unterminated version key");
    const std::uint16_t unit = read_u16(bytes, offset);
    offset += 2;
    if (unit == 0) break;
    node.key.push_back(static_cast<char16_t>(unit));
  }
  offset = align4(offset);

  const std::size_t value_bytes = node.type == 1 ? node.value_length * 2u : node.value_length;
  if (offset + value_bytes > node_end) throw std::runtime_error("version value past its node");
  node.value.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    bytes.begin() + static_cast<std::ptrdiff_t>(offset + value_bytes));
  offset = align4(offset + value_bytes);

  while (offset < node_end) {
    node.children.push_back(parse_node(bytes, offset, node_end));
    offset = align4(offset + read_u16(bytes, offset));
  }
  return node;
}

}  // namespace

std::u16string VersionNode::text() const {
  std::u16string result;
  for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
    const auto unit = static_cast<char16_t>(read_u16(value, i));
    if (unit == u'\0') break;
    result.push_back(unit);
  }
  return result;
}

VersionNode parse_version_node(const Bytes& bytes) { return parse_node(bytes, 0, bytes.size()); }

FixedFileInfo parse_fixed_file_info(const Bytes& value) {
  if (value.size() != 52) throw std::runtime_error("fixed file info is not 52 bytes");
  auto field = [&](std::size_t index) { return read_u32(value, index * 4); };
  return FixedFileInfo{field(0), field(1), field(2), field(3),  field(4),  field(5), field(6),
                       field(7), field(8), field(9), field(10), field(11), field(12)};
}

}  // namespace horalia::windows_resources
