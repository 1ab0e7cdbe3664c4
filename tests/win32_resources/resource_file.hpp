// Reader for 32-bit Windows resource files (.res): a sequence of resource
// headers, each followed by its data, both padded to four bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace horalia::windows_resources {

using Bytes = std::vector<std::uint8_t>;

// A resource type or name: an ordinal number or a UTF-16 string.
using ResourceId = std::variant<std::uint16_t, std::u16string>;

struct Resource {
  ResourceId type;
  ResourceId name;
  std::uint32_t data_version = 0;
  std::uint16_t memory_flags = 0;
  std::uint16_t language = 0;
  std::uint32_t version = 0;
  std::uint32_t characteristics = 0;
  Bytes data;
};

Bytes read_file(const std::filesystem::path& path);

// Every resource of the file, in file order, without the leading empty entry
// that marks a 32-bit resource file. Throws std::runtime_error on a file that
// is truncated or malformed.
std::vector<Resource> parse_resource_file(const Bytes& file);

// Little-endian reads with bounds checks; throw std::runtime_error.
std::uint16_t read_u16(const Bytes& bytes, std::size_t offset);
std::uint32_t read_u32(const Bytes& bytes, std::size_t offset);
std::uint32_t read_u32_big_endian(const Bytes& bytes, std::size_t offset);

constexpr std::size_t align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

}  // namespace horalia::windows_resources
