#pragma once

// The runtime's record: one JSON object a line on standard output, in the order things happened,
// each with the milliseconds since the runtime was loaded.

#include <cstdint>
#include <string>
#include <string_view>

#include <windows.h>

#include "../base64.hpp"

namespace recording {

// JSON members, without the braces.
class Fields {
 public:
  Fields& text(std::string_view key, std::string_view utf8);
  // UTF-16 as it is: every unit outside printable ASCII is written as \uXXXX, lone surrogates
  // included, so that the test reads exactly what the adapter passed.
  Fields& wide(std::string_view key, const wchar_t* text);
  Fields& number(std::string_view key, double value);
  Fields& integer(std::string_view key, std::int64_t value);
  Fields& boolean(std::string_view key, bool value);
  Fields& hresult(std::string_view key, HRESULT value);
  // `json` is already JSON.
  Fields& raw(std::string_view key, std::string_view json);
  const std::string& json() const { return json_; }

 private:
  void key(std::string_view name);
  std::string json_;
};

void record(std::string_view event, const Fields& fields = {});

std::string quote(std::string_view utf8);
std::string quote_wide(const wchar_t* text);
std::string hresult_text(HRESULT value);
using horalia::test::base64;
std::wstring to_wide(std::string_view utf8);

}  // namespace recording
