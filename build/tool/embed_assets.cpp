// embed_assets: turns a folder of page files into a C++ source holding them as a Brotli-compressed
// asset table, and a header declaring the function that returns it.
//
//   embed_assets [--product] <folder> <source.cpp> <header.hpp> <function>
//
// With --product the folder must be exactly the shipped page (see product_folder.hpp); without
// it any files are taken, each served with the content type of its extension.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "brotli_compress.hpp"
#include "content_type.hpp"
#include "cpp_source.hpp"
#include "files.hpp"
#include "product_folder.hpp"
#include "tool_main.hpp"

namespace fs = std::filesystem;
using namespace horalia::build;

namespace {

constexpr std::string_view k_usage =
    "usage: embed_assets [--product] <folder> <source.cpp> <header.hpp> <function>\n";

// Collects the table rows in `entries` while the arrays go straight to `out`, because the
// generated table must follow the arrays it refers to.
std::string table_source(const fs::path& folder, const std::vector<std::string>& files,
                         std::string_view header, std::string_view function) {
  std::string out = generated_file_banner("embed_assets", folder.generic_string());
  out += "#include " + cpp_string_literal(header) + "\n\n";
  out += "#include <cstdint>\n\nnamespace horalia {\nnamespace {\n\n";
  std::string entries;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The size in the generated comment is that of the original file, not of the compressed array.
    const std::vector<std::uint8_t> bytes = read_file(folder / files[i]);
    const std::string_view type = content_type_for(files[i]);
    // Numbered names are unique and valid identifiers whatever the file is called. With
    // "assets/x.js" at index 0, the array is `k_file_0` and its row has the address
    // "/assets/x.js".
    const std::string name = "k_file_" + std::to_string(i);
    out += "// /" + files[i] + ": " + std::to_string(bytes.size()) + " bytes\n";
    append_byte_array(out, name, brotli_compress(bytes, is_text_type(type)));
    out += '\n';
    entries += "    {" + cpp_string_literal("/" + files[i]) + ", " + name + ", " +
               cpp_string_literal(type) + "},\n";
  }
  out += "constexpr AssetEntry k_entries[] = {\n" + entries + "};\n\n";
  out += "}  // namespace\n\n";
  out += "AssetTable " + std::string(function) + "() { return AssetTable{k_entries}; }\n\n";
  out += "}  // namespace horalia\n";
  return out;
}

// The declaration has to agree with the definition written by table_source: same namespace, name
// and return type.
std::string table_header(const fs::path& folder, std::string_view function) {
  std::string out = generated_file_banner("embed_assets", folder.generic_string());
  out += "#pragma once\n\n#include \"host/context/asset_table.hpp\"\n\n";
  out += "namespace horalia {\nAssetTable " + std::string(function) + "();\n}\n";
  return out;
}

// Returns 2 for a wrong call and 1 for a folder that cannot be used. Exceptions from reading,
// compressing or writing pass through to tool_main, which also gives 1.
int run(const std::vector<std::string_view>& all_args) {
  std::vector<std::string_view> args = all_args;
  bool product = false;
  // Only a leading --product is taken as the option. Removing it leaves the four other arguments
  // at the same positions in both modes.
  if (!args.empty() && args.front() == "--product") {
    product = true;
    args.erase(args.begin());
  }
  if (args.size() != 4) {
    std::fputs(k_usage.data(), stderr);
    return 2;
  }
  const fs::path folder{args[0]};
  const fs::path source{args[1]};
  const fs::path header{args[2]};
  const std::string_view function = args[3];
  // The name is pasted unquoted into both outputs, so it is checked before any file is read or
  // written.
  if (!check_function_name("embed_assets", function)) return 2;

  const std::vector<std::string> files = list_files(folder);
  if (files.empty()) {
    std::fprintf(stderr, "embed_assets: %s holds no files\n", folder.c_str());
    return 1;
  }
  if (product) {
    // Stays empty when the folder has no index.html; the missing file is then reported by
    // product_folder_problems instead of ending in a read error.
    std::string index_html;
    if (fs::is_regular_file(folder / "index.html")) {
      const std::vector<std::uint8_t> bytes = read_file(folder / "index.html");
      index_html.assign(bytes.begin(), bytes.end());
    }
    const std::vector<std::string> problems = product_folder_problems(files, index_html);
    // Prints the whole list before giving up, so one run shows all the problems found.
    for (const std::string& problem : problems)
      std::fprintf(stderr, "embed_assets: %s: %s\n", folder.c_str(), problem.c_str());
    if (!problems.empty()) {
      std::fprintf(stderr,
                   "embed_assets: %s must hold exactly index.html, assets/index-<hash>.js, "
                   "assets/index-<hash>.css, favicon.ico and ogimage.webp\n",
                   folder.c_str());
      return 1;
    }
  }

  // The source text is complete before write_file starts, so a failure while reading or
  // compressing leaves both outputs untouched. Only the header's file name goes into the include
  // line: "gen/page.hpp" becomes "page.hpp", which the compiler must be able to find from the
  // source.
  write_file(source, table_source(folder, files, header.filename().string(), function));
  write_file(header, table_header(folder, function));
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool_main("embed_assets", argc, argv, run); }
