#pragma once

// Semantic versions (semver.org 2.0.0). Our own small parser: Debian ships no C++ library for
// them, and the grammar is a dozen rules.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace horalia {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // without the "-", empty when absent
  std::string build;        // without the "+", empty when absent

  bool operator==(const SemanticVersion&) const = default;
};

// The whole of `text` as MAJOR.MINOR.PATCH[-PRE][+BUILD]; std::nullopt if it is anything else
// (leading zeros, empty identifiers, numbers beyond 64 bits, surrounding spaces, a "v" prefix).
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

// Back to text, e.g. "1.0.0-rc.1+build.5".
std::string to_string(const SemanticVersion& version);

}  // namespace horalia
