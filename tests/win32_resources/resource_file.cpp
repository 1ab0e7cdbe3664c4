#include "resource_file.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace horalia::windows_resources {

namespace {

void require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(what);
}

// An ordinal is 0xFFFF followed by the number; otherwise a NUL-terminated
// UTF-16 string. Advances offset past the id.
ResourceId read_id(const Bytes& bytes, std::size_t& offset) {
  if (read_u16(bytes, offset) == 0xFFFF) {
    const std::uint16_t ordinal = read_u16(bytes, offset + 2);
    offset += 4;
    return ordinal;
  }
  std::u16string text;
  for (;;) {
    const std::uint16_t unit = read_u16(bytes, offset);
    offset += 2;
    if (unit == 0) return text;
    text.push_back(static_cast<char16_t>(unit));
  }
}

}  // namespace

Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint16_t read_u16(const Bytes& bytes, std::size_t offset) {
  require(offset + 2 <= bytes.size(), "read past the end");
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t read_u32(const Bytes& bytes, std::size_t offset) {
  return read_u16(bytes, offset) | static_cast<std::uint32_t>(read_u16(bytes, offset + 2)) << 16;
}

std::uint32_t read_u32_big_endian(const Bytes& bytes, std::size_t offset) {
  require(offset + 4 <= bytes.size(), "read past the end");
  return static_cast<std::uint32_t>(bytes[offset]) << 24 | bytes[offset + 1] << 16 |
         bytes[offset + 2] << 8 | bytes[offset + 3];
}

std::vector<Resource> parse_resource_file(const Bytes& file) {
  std::vector<Resource> resources;
  std::size_t offset = 0;
  bool first = true;
  while (offset < file.size()) {
    const std::size_t start = offset;
    const std::uint32_t data_size = read_u32(file, start);
    const std::uint32_t header_size = read_u32(file, start + 4);
    require(header_size >= 32 && start + header_size <= file.size(), "bad header size");
    require(start + header_size + data_size <= file.size(), "data past the end");

    Resource resource;
    offset = start + 8;
    resource.type = read_id(file, offset);
    resource.name = read_id(file, offset);
    offset = align4(offset);
    resource.data_version = read_u32(file, offset);
    resource.memory_flags = read_u16(file, offset + 4);
    resource.language = read_u16(file, offset + 6);
    resource.version = read_u32(file, offset + 8);
    resource.characteristics = read_u32(file, offset + 12);
    require(offset + 16 == start + header_size, "header size does not match its fields");

    const auto data_begin = file.begin() + static_cast<std::ptrdiff_t>(start + header_size);
    resource.data.assign(data_begin, data_begin + data_size);
    offset = align4(start + header_size + data_size);

    if (first) {
      // The marker entry: no data, type 0 and name 0.
      require(data_size == 0 && resource.type == ResourceId{std::uint16_t{0}} &&
                  resource.name == ResourceId{std::uint16_t{0}},
              "not a 32-bit resource file");
      first = false;
      continue;
    }
    resources.push_back(std::move(resource));
  }
  require(!first, "empty file");
  return resources;
}

}  // namespace horalia::windows_resources
