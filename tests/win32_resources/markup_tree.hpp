// A small element tree read with GLib's markup parser, enough to compare an
// XML document with the one expected.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace horalia::windows_resources {

struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<Element> children;

  bool operator==(const Element&) const = default;
};

// The root element of the document; text between elements must be blank.
// Throws std::runtime_error with the parser's message on malformed markup.
Element parse_markup(std::string_view document);

}  // namespace horalia::windows_resources
