#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace horalia::build {

std::vector<std::uint8_t> read_file(const std::filesystem::path& path);

// Writes through a temporary file, so an interrupted run leaves no half-written source behind.
void write_file(const std::filesystem::path& path, std::string_view text);

// Every file below `root`, as a "/"-separated path relative to it, sorted. Throws for anything
// that is neither a file nor a folder.
std::vector<std::string> list_files(const std::filesystem::path& root);

}  // namespace horalia::build
