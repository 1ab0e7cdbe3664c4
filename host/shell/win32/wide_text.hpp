#pragma once

// UTF-8 inside the host, UTF-16 only where a Win32 or COM call needs it.

#include <optional>
#include <string>
#include <string_view>

namespace horalia::shell::win32 {

// Nothing when `text` is not well-formed UTF-8.
std::optional<std::wstring> to_wide(std::string_view text);

// Ill-formed UTF-16 (a lone surrogate) becomes U+FFFD.
std::string to_utf8(std::wstring_view text);

// A string the callee allocated with CoTaskMemAlloc, as UTF-8, freed here; "" for none.
std::string take_co_text(wchar_t* text);

// As to_utf8, but a lone surrogate becomes the three bytes UTF-8 would give its code point, which
// are not UTF-8: text that the host's rules refuse, rather than text with U+FFFD in its place.
// The length in UTF-16 units stays what it was.
std::string to_utf8_as_sent(std::wstring_view text);

// take_co_text, with to_utf8_as_sent.
std::string take_co_text_as_sent(wchar_t* text);

}  // namespace horalia::shell::win32
