/*
 * Collects script and link addresses from an HTML text, and turns such an address into a path
 * inside the page's folder. The scanner walks the text once with a shared cursor, `pos_`: each
 * helper starts there and leaves it behind what it consumed, so the helpers must be called in the
 * order of the markup. Input that breaks off early moves the cursor to the end and raises no
 * error.
 */
#include "html_references.hpp"

#include <cctype>
#include <utility>

namespace horalia::build {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool is_name_char(char c) {
  return !is_space(c) && c != '>' && c != '/' && c != '=' && c != '"' && c != '\'' && c != '<';
}

// Holds a view, so the text must outlive the scanner. Good for one run, which moves the results
// out.
class Scanner {
 public:
  explicit Scanner(std::string_view html) : html_(html) {}

  std::vector<HtmlReference> run() {
    while (pos_ < html_.size()) {
      const std::size_t open = html_.find('<', pos_);
      if (open == std::string_view::npos) break;
      pos_ = open + 1;
      // Tested before the general "<!" case, which ends at the first ">". In `<!-- <script
      // src="a.js"> -->` that would stop inside the comment.
      if (html_.substr(open).starts_with("<!--")) {
        skip_past("-->");
        continue;
      }
      if (pos_ < html_.size() && (html_[pos_] == '!' || html_[pos_] == '/' || html_[pos_] == '?')) {
        skip_past(">");
        continue;
      }
      read_tag();
    }
    return std::move(found_);
  }

 private:
  void skip_past(std::string_view end) {
    const std::size_t at = html_.find(end, pos_);
    pos_ = at == std::string_view::npos ? html_.size() : at + end.size();
  }

  // A slash counts as a space here, so the end of `<link href="a" />` is reached without an
  // attribute named "/".
  void skip_spaces() {
    while (pos_ < html_.size() && (is_space(html_[pos_]) || html_[pos_] == '/')) ++pos_;
  }

  std::string read_name() {
    const std::size_t start = pos_;
    while (pos_ < html_.size() && is_name_char(html_[pos_])) ++pos_;
    return lower(html_.substr(start, pos_ - start));
  }

  std::string read_value() {
    if (pos_ >= html_.size()) return {};
    const char quote = html_[pos_];
    // A quoted value may contain spaces and ">". If its closing quote is missing, the value takes
    // the rest of the text.
    if (quote == '"' || quote == '\'') {
      const std::size_t start = pos_ + 1;
      const std::size_t end = html_.find(quote, start);
      const std::size_t stop = end == std::string_view::npos ? html_.size() : end;
      pos_ = end == std::string_view::npos ? html_.size() : end + 1;
      return std::string(html_.substr(start, stop - start));
    }
    const std::size_t start = pos_;
    while (pos_ < html_.size() && !is_space(html_[pos_]) && html_[pos_] != '>') ++pos_;
    return std::string(html_.substr(start, pos_ - start));
  }

  void read_tag() {
    const std::string element = read_name();
    // No name follows, as in "a < b". The cursor is already past the "<", so the search goes on
    // from there.
    if (element.empty()) return;
    std::string src, href, rel;
    for (;;) {
      skip_spaces();
      if (pos_ >= html_.size()) break;
      if (html_[pos_] == '>') {
        ++pos_;
        break;
      }
      std::string name = read_name();
      if (name.empty()) {
        // read_name consumed nothing, so without this step the loop would not advance.
        ++pos_;  // a stray character; keep going
        continue;
      }
      while (pos_ < html_.size() && is_space(html_[pos_])) ++pos_;
      std::string value;
      // An attribute without "=", such as `async`, keeps an empty value, and the cursor is already
      // at the next attribute.
      if (pos_ < html_.size() && html_[pos_] == '=') {
        ++pos_;
        while (pos_ < html_.size() && is_space(html_[pos_])) ++pos_;
        value = read_value();
      }
      if (name == "src")
        src = std::move(value);
      else if (name == "href")
        href = std::move(value);
      else if (name == "rel")
        rel = lower(value);
    }
    // The body is skipped even when there is no src; otherwise a string such as "<link href=x>" in
    // an inline script would be listed as a reference.
    if (element == "script") {
      if (!src.empty()) found_.push_back({element, "", src});
      skip_raw_text("</script");
    } else if (element == "style") {
      skip_raw_text("</style");
    } else if (element == "link" && !href.empty()) {
      found_.push_back({element, rel, href});
    }
  }

  // Script and style bodies are text, not markup.
  void skip_raw_text(std::string_view closing) {
    while (pos_ < html_.size()) {
      const std::size_t at = html_.find('<', pos_);
      if (at == std::string_view::npos) {
        pos_ = html_.size();
        return;
      }
      pos_ = at + 1;
      // Lower-casing the slice lets "</SCRIPT>" match. Near the end of the text substr returns a
      // shorter slice, which simply differs.
      if (lower(html_.substr(at, closing.size())) == closing) {
        skip_past(">");
        return;
      }
    }
  }

  std::string_view html_;
  std::size_t pos_ = 0;
  std::vector<HtmlReference> found_;
};

}  // namespace

std::vector<HtmlReference> html_references(std::string_view html) { return Scanner(html).run(); }

std::string local_file(std::string_view target) {
  if (target.starts_with("//")) return {};
  const std::size_t colon = target.find(':');
  const std::size_t slash = target.find('/');
  if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash))
    return {};
  // With neither "?" nor "#", `cut` is npos and substr keeps everything. "./assets/x.js#top" ends
  // up as "assets/x.js", and "?v=1" as an empty string.
  const std::size_t cut = target.find_first_of("?#");
  std::string_view path = target.substr(0, cut);
  while (path.starts_with("./")) path.remove_prefix(2);
  while (path.starts_with('/')) path.remove_prefix(1);
  return std::string(path);
}

}  // namespace horalia::build
