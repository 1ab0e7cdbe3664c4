// The CSS system families for the engine's fontconfig, on the set-up's run-set fonts: named only
// where the configuration leaves them undefined, and then finding exactly the fonts the engine
// found before, at the first family it tries.

#include "host/shell/gtk/font_families.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using horalia::shell::engine_takes_family;
using horalia::shell::system_family_config;

namespace {

struct ConfigDestroy {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDestroy>;

ConfigPtr load(const fs::path& file) {
  ConfigPtr config(FcConfigCreate());
  const auto name = file.string();
  if (!FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(name.c_str()), FcTrue) ||
      !FcConfigBuildFonts(config.get())) {
    ADD_FAILURE() << "fontconfig cannot load " << name;
  }
  return config;
}

void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// The font file the engine gets for `family` at an OpenType weight, upright or italic.
std::string font_file(FcConfig* config, const char* family, int weight, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, static_cast<int>(FcWeightFromOpenTypeDouble(weight)));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return "(none)";
  FcChar8* file = nullptr;
  std::string name = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch
                         ? fs::path(reinterpret_cast<const char*>(file)).filename().string()
                         : "(no file)";
  FcPatternDestroy(match);
  return name;
}

// The weights and styles of the screen's type.
const std::vector<std::pair<int, bool>> kFaces = {
    {100, false}, {400, false}, {500, false}, {700, false}, {800, true}};

class FontFamilies : public testing::Test {
 protected:
  void SetUp() override {
    const char* run_set = std::getenv("HORALIA_TEST_FONTS_CONF");
    ASSERT_NE(run_set, nullptr) << "HORALIA_TEST_FONTS_CONF names the run set's fontconfig file";
    run_set_ = run_set;
    // A folder whose name needs escaping in the written file.
    folder_ =
        fs::temp_directory_path() /
        ("horalia-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + " a&b<c>");
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A configuration of the run set with `extra` rules after it.
  fs::path run_set_with(const std::string& extra) {
    const fs::path file = folder_ / "base.conf";
    write(file, "<?xml version=\"1.0\"?>\n<fontconfig>\n  <include>" + run_set_.string() +
                    "</include>\n" + extra + "</fontconfig>\n");
    return file;
  }

  // The written configuration for `base`, loaded.
  ConfigPtr written_for(const fs::path& base, std::string* text = nullptr) {
    auto config = load(base);
    const auto written = system_family_config(config.get(), base.string());
    if (!written) {
      ADD_FAILURE() << "no configuration written";
      return config;
    }
    if (text != nullptr) *text = *written;
    const fs::path file = folder_ / "fonts.conf";
    write(file, *written);
    return load(file);
  }

  fs::path run_set_;
  fs::path folder_;
};

std::string strong_alias(const char* family, const char* font) {
  return std::string("  <alias binding=\"strong\"><family>") + family +
         "</family><prefer><family>" + font + "</family></prefer></alias>\n";
}

}  // namespace

TEST_F(FontFamilies, NamesBothAsSansSerifWhereNeitherIsDefined) {
  const fs::path base = run_set_with("");
  auto before = load(base);
  ASSERT_FALSE(engine_takes_family(before.get(), "ui-sans-serif"));
  ASSERT_FALSE(engine_takes_family(before.get(), "system-ui"));
  ASSERT_TRUE(engine_takes_family(before.get(), "sans-serif"));

  auto after = written_for(base);
  for (const char* family : {"ui-sans-serif", "system-ui"}) {
    EXPECT_TRUE(engine_takes_family(after.get(), family)) << family;
    for (const auto& [weight, italic] : kFaces) {
      // What the engine found before by falling through to sans-serif, now at the first try.
      EXPECT_EQ(font_file(after.get(), family, weight, italic),
                font_file(before.get(), "sans-serif", weight, italic))
          << family << " " << weight << (italic ? " italic" : "");
    }
  }
  // Everything else stays as the included configuration has it.
  for (const char* family :
       {"sans-serif", "serif", "monospace", "DejaVu Serif", "Noto Color Emoji"}) {
    EXPECT_EQ(font_file(after.get(), family, 400, false),
              font_file(before.get(), family, 400, false))
        << family;
  }
}

TEST_F(FontFamilies, NamesUiSansSerifAsSystemUiWhereOnlySystemUiIsDefined) {
  const fs::path base = run_set_with(strong_alias("system-ui", "DejaVu Serif"));
  auto before = load(base);
  ASSERT_TRUE(engine_takes_family(before.get(), "system-ui"));
  ASSERT_FALSE(engine_takes_family(before.get(), "ui-sans-serif"));

  std::string text;
  auto after = written_for(base, &text);
  EXPECT_EQ(text.find("<string>system-ui</string></test>"), std::string::npos) << text;
  EXPECT_TRUE(engine_takes_family(after.get(), "ui-sans-serif"));
  for (const auto& [weight, italic] : kFaces) {
    EXPECT_EQ(font_file(after.get(), "ui-sans-serif", weight, italic),
              font_file(before.get(), "system-ui", weight, italic));
    EXPECT_EQ(font_file(after.get(), "system-ui", weight, italic),
              font_file(before.get(), "system-ui", weight, italic));
  }
}

TEST_F(FontFamilies, LeavesTheConfigurationAloneWhereBothAreDefined) {
  const fs::path base = run_set_with(strong_alias("system-ui", "DejaVu Serif") +
                                     strong_alias("ui-sans-serif", "DejaVu Sans Mono"));
  auto config = load(base);
  EXPECT_EQ(system_family_config(config.get(), base.string()), std::nullopt);
}
