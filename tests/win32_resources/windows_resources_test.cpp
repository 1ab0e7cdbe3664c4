// Checks the compiled Windows resource file: the icon group and its PNG image,
// the version resource and the manifest, all in U.S. English.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "markup_tree.hpp"
#include "resource_file.hpp"
#include "version_info.hpp"

namespace horalia::windows_resources {
namespace {

constexpr std::uint16_t kIcon = 3;
constexpr std::uint16_t kGroupIcon = 14;
constexpr std::uint16_t kVersion = 16;
constexpr std::uint16_t kManifest = 24;
constexpr std::uint16_t kEnglishUnitedStates = 1033;

std::u16string widen(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

std::vector<Resource> load_resources() {
  return parse_resource_file(read_file(HORALIA_RESOURCE_FILE));
}

const Resource& find(const std::vector<Resource>& resources, std::uint16_t type,
                     std::uint16_t name) {
  const auto found = std::find_if(resources.begin(), resources.end(), [&](const Resource& r) {
    return r.type == ResourceId{type} && r.name == ResourceId{name};
  });
  if (found == resources.end()) {
    throw std::runtime_error("no resource of type " + std::to_string(type) + " named " +
                             std::to_string(name));
  }
  return *found;
}

// The one image of the .ico file (ICONDIR, one ICONDIRENTRY, then the image).
Bytes single_image_of_icon_file(const Bytes& ico) {
  EXPECT_EQ(read_u16(ico, 0), 0);  // reserved
  EXPECT_EQ(read_u16(ico, 2), 1);  // icon, not cursor
  EXPECT_EQ(read_u16(ico, 4), 1);  // one image
  const std::uint32_t size = read_u32(ico, 6 + 8);
  const std::uint32_t offset = read_u32(ico, 6 + 12);
  if (offset + static_cast<std::size_t>(size) > ico.size()) {
    throw std::runtime_error("icon image past the end of the file");
  }
  return Bytes(ico.begin() + offset, ico.begin() + offset + size);
}

TEST(WindowsResources, HoldsExactlyTheIconGroupIconVersionAndManifest) {
  const auto resources = load_resources();
  std::vector<std::pair<ResourceId, ResourceId>> ids;
  for (const auto& resource : resources) {
    ids.emplace_back(resource.type, resource.name);
    EXPECT_EQ(resource.language, kEnglishUnitedStates);
  }
  std::sort(ids.begin(), ids.end());
  const std::vector<std::pair<ResourceId, ResourceId>> expected = {
      {kIcon, std::uint16_t{1}},
      {kGroupIcon, std::uint16_t{32512}},
      {kVersion, std::uint16_t{1}},
      {kManifest, std::uint16_t{1}},
  };
  EXPECT_EQ(ids, expected);
}

TEST(WindowsResources, IconGroupHasOne256PixelPngEntryPointingAtIconOne) {
  const auto resources = load_resources();
  const Bytes& group = find(resources, kGroupIcon, 32512).data;
  const Bytes png = single_image_of_icon_file(read_file(HORALIA_ICON_FILE));

  // GRPICONDIR followed by one 14-byte GRPICONDIRENTRY.
  ASSERT_EQ(group.size(), 6u + 14u);
  EXPECT_EQ(read_u16(group, 0), 0);  // reserved
  EXPECT_EQ(read_u16(group, 2), 1);  // icon
  EXPECT_EQ(read_u16(group, 4), 1);  // one entry
  EXPECT_EQ(group[6], 0) << "width 256 is written as 0";
  EXPECT_EQ(group[7], 0) << "height 256 is written as 0";
  EXPECT_EQ(group[8], 0) << "colour count";
  EXPECT_EQ(group[9], 0) << "reserved";
  EXPECT_EQ(read_u16(group, 10), 1) << "planes";
  EXPECT_EQ(read_u16(group, 12), 32) << "bits per pixel";
  EXPECT_EQ(read_u32(group, 14), png.size()) << "image byte size";
  EXPECT_EQ(read_u16(group, 18), 1) << "image id";
}

TEST(WindowsResources, IconOneIsTheIconFilesPngAt256PixelsRgbaNotInterlaced) {
  const auto resources = load_resources();
  const Bytes& icon = find(resources, kIcon, 1).data;
  EXPECT_EQ(icon, single_image_of_icon_file(read_file(HORALIA_ICON_FILE)));

  // PNG signature, then the IHDR chunk: length 13, "IHDR", width, height,
  // bit depth, colour type, compression, filter, interlace.
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_GE(icon.size(), 33u);
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), icon.begin()));
  EXPECT_EQ(read_u32_big_endian(icon, 8), 13u);
  EXPECT_EQ(std::string(icon.begin() + 12, icon.begin() + 16), "IHDR");
  EXPECT_EQ(read_u32_big_endian(icon, 16), 256u) << "width";
  EXPECT_EQ(read_u32_big_endian(icon, 20), 256u) << "height";
  EXPECT_EQ(icon[24], 8) << "bits per channel";
  EXPECT_EQ(icon[25], 6) << "colour type RGBA";
  EXPECT_EQ(icon[28], 0) << "interlace method none";
}

TEST(WindowsResources, VersionFixedPartDescribesAnApplication1000) {
  const auto resources = load_resources();
  const VersionNode root = parse_version_node(find(resources, kVersion, 1).data);
  EXPECT_EQ(root.key, u"VS_VERSION_INFO");
  EXPECT_EQ(root.type, 0);
  const FixedFileInfo fixed = parse_fixed_file_info(root.value);

  const std::array<std::pair<const char*, std::pair<std::uint32_t, std::uint32_t>>, 13> fields = {{
      {"signature", {fixed.signature, 0xFEEF04BD}},
      {"structure version", {fixed.struct_version, 0x00010000}},
      {"file version, major.minor", {fixed.file_version_ms, 0x00010000}},
      {"file version, patch.build", {fixed.file_version_ls, 0}},
      {"product version, major.minor", {fixed.product_version_ms, 0x00010000}},
      {"product version, patch.build", {fixed.product_version_ls, 0}},
      {"flags mask", {fixed.flags_mask, 0x3F}},
      {"flags", {fixed.flags, 0}},
      {"operating system", {fixed.os, 0x40004}},
      {"file type", {fixed.file_type, 1}},
      {"file subtype", {fixed.file_subtype, 0}},
      {"date, high part", {fixed.date_ms, 0}},
      {"date, low part", {fixed.date_ls, 0}},
  }};
  for (const auto& [name, values] : fields) {
    EXPECT_EQ(values.first, values.second) << name;
  }
}

TEST(WindowsResources, VersionStringsAreOneNeutralUnicodeTableInOrder) {
  const auto resources = load_resources();
  const VersionNode root = parse_version_node(find(resources, kVersion, 1).data);
  ASSERT_EQ(root.children.size(), 2u);
  const VersionNode& string_file_info = root.children[0];
  EXPECT_EQ(string_file_info.key, u"StringFileInfo");
  ASSERT_EQ(string_file_info.children.size(), 1u);
  const VersionNode& table = string_file_info.children[0];
  EXPECT_EQ(table.key, u"000004b0");

  const std::vector<std::pair<std::u16string, std::u16string>> expected = {
      {u"ProductVersion", u"1.0.0"},
      {u"FileDescription", widen(HORALIA_DESCRIPTION)},
      {u"FileVersion", u"1.0.0"},
      {u"ProductName", u"horalia"},
  };
  ASSERT_EQ(table.children.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const VersionNode& string = table.children[i];
    EXPECT_EQ(string.key, expected[i].first);
    EXPECT_EQ(string.type, 1) << "text value";
    EXPECT_EQ(string.text(), expected[i].second);
    EXPECT_EQ(string.value_length, expected[i].second.size() + 1) << "length with its NUL";
  }
}

TEST(WindowsResources, VersionTranslationIsNeutralLanguageUnicodeCodePage) {
  const auto resources = load_resources();
  const VersionNode root = parse_version_node(find(resources, kVersion, 1).data);
  ASSERT_EQ(root.children.size(), 2u);
  const VersionNode& var_file_info = root.children[1];
  EXPECT_EQ(var_file_info.key, u"VarFileInfo");
  ASSERT_EQ(var_file_info.children.size(), 1u);
  const VersionNode& translation = var_file_info.children[0];
  EXPECT_EQ(translation.key, u"Translation");
  EXPECT_EQ(translation.type, 0) << "binary value";
  ASSERT_EQ(translation.value.size(), 4u);
  EXPECT_EQ(read_u16(translation.value, 0), 0x0000) << "language";
  EXPECT_EQ(read_u16(translation.value, 2), 0x04B0) << "code page";
}

TEST(WindowsResources, ManifestDependsOnlyOnCommonControls6) {
  const auto resources = load_resources();
  const Bytes& data = find(resources, kManifest, 1).data;
  const std::string manifest(data.begin(), data.end());

  const Element identity{"assemblyIdentity",
                         {{"type", "win32"},
                          {"name", "Microsoft.Windows.Common-Controls"},
                          {"version", "6.0.0.0"},
                          {"processorArchitecture", "*"},
                          {"publicKeyToken", "6595b64144ccf1df"},
                          {"language", "*"}},
                         {}};
  const Element expected{
      "assembly",
      {{"xmlns", "urn:schemas-microsoft-com:asm.v1"}, {"manifestVersion", "1.0"}},
      {Element{"dependency", {}, {Element{"dependentAssembly", {}, {identity}}}}}};
  EXPECT_EQ(parse_markup(manifest), expected);

  // Spelled out as well: no display-scaling and no privilege settings.
  for (const char* absent : {"dpiAware", "dpiAwareness", "requestedExecutionLevel", "trustInfo"}) {
    EXPECT_EQ(manifest.find(absent), std::string::npos) << absent;
  }
}

TEST(ResourceFileReader, RejectsTruncatedOrForeignFiles) {
  const Bytes file = read_file(HORALIA_RESOURCE_FILE);
  const std::vector<std::size_t> lengths = {0, 4, 31, 32 + 20, file.size() - 4};
  for (const std::size_t length : lengths) {
    const Bytes truncated(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_THROW(parse_resource_file(truncated), std::runtime_error) << "length " << length;
  }
  EXPECT_THROW(parse_resource_file(read_file(HORALIA_ICON_FILE)), std::runtime_error);
}

TEST(MarkupTree, RejectsMalformedMarkupAndStrayText) {
  for (const char* document : {"<a><b></a>", "<a>text</a>", "<a/><b/>", ""}) {
    EXPECT_THROW(parse_markup(document), std::runtime_error) << document;
  }
}

}  // namespace
}  // namespace horalia::windows_resources
