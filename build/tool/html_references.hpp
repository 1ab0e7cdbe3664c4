#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace horalia::build {

struct HtmlReference {
  std::string element;  // "script" or "link"
  std::string rel;      // the link's rel attribute, lower case; empty for scripts
  std::string target;   // the src or href attribute as written
};

// The src of every script element and the href of every link element of a document. A small
// scanner, enough for a generated start page: it skips comments and the bodies of scripts and
// styles, and reads quoted and unquoted attribute values.
std::vector<HtmlReference> html_references(std::string_view html);

// The file a reference names inside the page's own folder ("assets/x.js" for "/assets/x.js?v=1"),
// or "" for an address elsewhere (another scheme or host, a data address) or an empty one.
std::string local_file(std::string_view target);

}  // namespace horalia::build
