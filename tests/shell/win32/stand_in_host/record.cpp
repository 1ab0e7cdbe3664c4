#include "record.hpp"

#include <cstdio>

#include "host/shell/bridge_router.hpp"

namespace horalia::test {

void record(std::string_view event, const std::string& fields) {
  std::string line = "{\"event\":" + json_quote(event);
  if (!fields.empty()) line += "," + fields;
  line += "}\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned value = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
    text += kDigits[value >> 18];
    text += kDigits[(value >> 12) & 63];
    text += kDigits[(value >> 6) & 63];
    text += kDigits[value & 63];
  }
  if (i < bytes.size()) {
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    text += kDigits[value >> 18];
    text += kDigits[(value >> 12) & 63];
    text += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

}  // namespace horalia::test
