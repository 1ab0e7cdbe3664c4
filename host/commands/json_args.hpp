#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace horalia {

struct JsonNull {};
struct JsonSequence {};  // an array; its items are not kept
struct JsonMap {};       // an object; its members are not kept

// A JSON value as the commands see it. Number kinds follow the text: digits alone that fit
// 64 bits signed are std::int64_t, larger ones up to 2^64 - 1 std::uint64_t; -0, a fraction,
// an exponent or more digits make a double.
using JsonValue = std::variant<JsonNull, bool, std::int64_t, std::uint64_t, double, std::string,
                               JsonSequence, JsonMap>;

// What looking up one key of the argument object found.
struct ArgLookup {
  enum class Outcome {
    found,      // `value` holds the key's value (the last one when the key repeats)
    missing,    // no such key, or the text's value is not an object, or there is no text
    malformed,  // not JSON; `problem` says what is wrong and where
  };
  Outcome outcome;
  JsonValue value;
  std::string problem;
};

// Reads the argument object `args_json` (empty: no object at all) and finds `key` among the
// top-level object's own members. The whole text is checked, however large or deeply nested,
// without recursion.
ArgLookup find_argument(std::string_view args_json, std::string_view key);

}  // namespace horalia
