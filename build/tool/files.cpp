/*
 * Reads and writes whole files as raw bytes and lists folder trees. Failures are thrown, so
 * callers can use a result without testing it.
 */
#include "files.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace horalia::build {

namespace fs = std::filesystem;

std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

void write_file(const fs::path& path, std::string_view text) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  // The temporary file lies beside the target, so the rename stays within one folder.
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // A stream that failed to open or write stays failed, so this one test covers those cases as
    // well as the flush.
    if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
  }
  // The inner block has closed the stream by now, so the complete file is what gets renamed.
  fs::rename(temporary, path);
}

std::vector<std::string> list_files(const fs::path& root) {
  if (!fs::is_directory(root)) throw std::runtime_error(root.string() + " is not a folder");
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory()) continue;
    const std::string relative = entry.path().lexically_relative(root).generic_string();
    if (!entry.is_regular_file())
      throw std::runtime_error(root.string() + ": " + relative + " is not a regular file");
    files.push_back(relative);
  }
  // Directory iteration has no specified order; sorting keeps generated output the same from run
  // to run.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace horalia::build
