#include "record.hpp"

#include <cstdio>
#include <mutex>

namespace recording {
namespace {

std::mutex& output_lock() {
  static std::mutex lock;
  return lock;
}

const ULONGLONG kLoaded = GetTickCount64();

void escape_unit(std::string& out, unsigned unit) {
  switch (unit) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    default:
      break;
  }
  if (unit >= 0x20 && unit < 0x7f) {
    out += static_cast<char>(unit);
    return;
  }
  char escaped[8];
  std::snprintf(escaped, sizeof(escaped), "\\u%04x", unit);
  out += escaped;
}

}  // namespace

std::string quote(std::string_view utf8) { return quote_wide(to_wide(utf8).c_str()); }

std::string quote_wide(const wchar_t* text) {
  if (text == nullptr) return "null";
  std::string out = "\"";
  for (const wchar_t* unit = text; *unit != 0; ++unit) {
    escape_unit(out, static_cast<unsigned>(*unit));
  }
  return out + "\"";
}

std::wstring to_wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string hresult_text(HRESULT value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08lx", static_cast<unsigned long>(value));
  return text;
}

void Fields::key(std::string_view name) {
  json_ += ",";
  json_ += quote(name);
  json_ += ":";
}

Fields& Fields::text(std::string_view key_name, std::string_view utf8) {
  key(key_name);
  json_ += quote(utf8);
  return *this;
}

Fields& Fields::wide(std::string_view key_name, const wchar_t* text) {
  key(key_name);
  json_ += quote_wide(text);
  return *this;
}

Fields& Fields::number(std::string_view key_name, double value) {
  key(key_name);
  char text[32];
  std::snprintf(text, sizeof(text), "%.17g", value);
  json_ += text;
  return *this;
}

Fields& Fields::integer(std::string_view key_name, std::int64_t value) {
  key(key_name);
  json_ += std::to_string(value);
  return *this;
}

Fields& Fields::boolean(std::string_view key_name, bool value) {
  key(key_name);
  json_ += value ? "true" : "false";
  return *this;
}

Fields& Fields::hresult(std::string_view key_name, HRESULT value) {
  return text(key_name, hresult_text(value));
}

Fields& Fields::raw(std::string_view key_name, std::string_view json) {
  key(key_name);
  json_ += json;
  return *this;
}

void record(std::string_view event, const Fields& fields) {
  std::string line = "{\"event\":" + quote(event) +
                     ",\"t\":" + std::to_string(GetTickCount64() - kLoaded) + fields.json() + "}\n";
  std::lock_guard<std::mutex> lock(output_lock());
  // Straight to the handle: the record goes on while the process ends, after the C runtime's
  // streams are gone.
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
}

}  // namespace recording
