#pragma once

// Pieces of the generated C++ sources.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace horalia::build {

// `text` as a C++ string literal, quotes included; anything outside printable ASCII is escaped.
std::string cpp_string_literal(std::string_view text);

// "constexpr std::uint8_t <name>[] = {...};" on lines of modest length.
void append_byte_array(std::string& out, std::string_view name,
                       std::span<const std::uint8_t> bytes);

bool is_cpp_identifier(std::string_view name);

// Whether `function` can name a generated function; when not, `tool` says so on stderr.
bool check_function_name(std::string_view tool, std::string_view function);

// The first lines of every generated file.
std::string generated_file_banner(std::string_view tool, std::string_view source);

}  // namespace horalia::build
