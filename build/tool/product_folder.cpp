/*
 * Judges a folder from its file names and the text of its start page, without touching the disk.
 * It first settles which script and stylesheet belong to the page, then compares the list with
 * those and the fixed names, and last checks the page's references. Problems are gathered rather
 * than thrown, so the caller gets them together.
 */
#include "product_folder.hpp"

#include <algorithm>
#include <regex>

#include "html_references.hpp"

namespace horalia::build {
namespace {

// Used with regex_match, so the entire path has to fit: "old/assets/index-a1.js" does not, and
// neither does "assets/index-.js", since the hash needs at least one character.
const std::regex k_script{R"(assets/index-[A-Za-z0-9_-]+\.js)"};
const std::regex k_stylesheet{R"(assets/index-[A-Za-z0-9_-]+\.css)"};
constexpr std::string_view k_fixed[] = {"index.html", "favicon.ico", "ogimage.webp"};

bool contains(const std::vector<std::string>& files, std::string_view name) {
  return std::find(files.begin(), files.end(), name) != files.end();
}

// Checks both directions: local references must exist in the folder, and the folder's script and
// stylesheet must be loaded by the page.
void check_index_html(const std::vector<std::string>& files, std::string_view index_html,
                      std::vector<std::string>& problems) {
  bool loads_script = false;
  bool loads_stylesheet = false;
  for (const HtmlReference& reference : html_references(index_html)) {
    const std::string file = local_file(reference.target);
    // Empty stands for an address outside the folder or a blank one, which the file list cannot
    // confirm.
    if (file.empty()) continue;
    if (!contains(files, file)) {
      problems.push_back("index.html names " + reference.target + ", which is not in the folder");
      continue;
    }
    // The element matters: a link that merely preloads the script proves that the file exists, but
    // does not count as loading it.
    if (reference.element == "script" && std::regex_match(file, k_script)) loads_script = true;
    if (reference.element == "link" && reference.rel == "stylesheet" &&
        std::regex_match(file, k_stylesheet))
      loads_stylesheet = true;
  }
  // The flags stand for a kind, not for one file. With two matching scripts of which one is
  // loaded, nothing is added here; the other is reported as unexpected by product_folder_problems.
  for (const std::string& file : files) {
    if (std::regex_match(file, k_script) && !loads_script)
      problems.push_back("index.html does not load the script " + file);
    if (std::regex_match(file, k_stylesheet) && !loads_stylesheet)
      problems.push_back("index.html does not load the stylesheet " + file);
  }
}

// Of several files fit to be the page's script (or stylesheet), the one the start page loads is
// the real one; the others are strays.
std::string chosen(const std::vector<std::string>& files, const std::regex& pattern,
                   std::string_view index_html) {
  std::vector<std::string> candidates;
  for (const std::string& file : files)
    if (std::regex_match(file, pattern)) candidates.push_back(file);
  if (candidates.empty()) return {};
  // Document order decides if the page names several candidates. Any script or link reference
  // counts here, including a preload.
  for (const HtmlReference& reference : html_references(index_html)) {
    const std::string file = local_file(reference.target);
    if (contains(candidates, file)) return file;
  }
  // The page names none of them, so the first in list order stands in and the rest become
  // unexpected files.
  return candidates.front();
}

}  // namespace

std::vector<std::string> product_folder_problems(const std::vector<std::string>& files,
                                                 std::string_view index_html) {
  std::vector<std::string> problems;
  const std::string script = chosen(files, k_script, index_html);
  const std::string stylesheet = chosen(files, k_stylesheet, index_html);
  for (const std::string& file : files) {
    const bool fixed = std::find(std::begin(k_fixed), std::end(k_fixed), file) != std::end(k_fixed);
    if (!fixed && file != script && file != stylesheet)
      problems.push_back("unexpected file " + file);
  }
  for (const std::string_view name : k_fixed)
    if (!contains(files, name)) problems.push_back("missing file " + std::string(name));
  if (script.empty()) problems.push_back("missing file assets/index-<hash>.js");
  if (stylesheet.empty()) problems.push_back("missing file assets/index-<hash>.css");
  // Without a start page, this check would only add complaints about unloaded files to the one
  // about the missing page.
  if (contains(files, "index.html")) check_index_html(files, index_html, problems);
  return problems;
}

}  // namespace horalia::build
