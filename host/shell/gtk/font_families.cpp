#include "host/shell/gtk/font_families.hpp"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include <glib.h>

#include "host/shell/gtk/own_folder.hpp"

namespace horalia::shell {
namespace {

constexpr const char* kFileName = "fonts.conf";

struct PatternDestroy {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDestroy>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct FcStrRelease {
  void operator()(FcChar8* text) const { FcStrFree(text); }
};
using FcStrPtr = std::unique_ptr<FcChar8, FcStrRelease>;

const FcChar8* fc_text(const char* text) { return reinterpret_cast<const FcChar8*>(text); }

std::string family_rule(const char* family, const char* stands_for) {
  return std::string("  <match target=\"pattern\">\n    <test name=\"family\"><string>") + family +
         "</string></test>\n    <edit name=\"family\" mode=\"assign\" binding=\"same\"><string>" +
         stands_for + "</string></edit>\n  </match>\n";
}

}  // namespace

// The engine's own test: after the configuration's substitutions, the font found must carry one
// of the families the pattern holds up to its last strongly bound one (the requested family, or
// what the configuration put in its place); the weak ones after it are mere fallbacks.
bool engine_takes_family(FcConfig* config, const char* family) {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return false;
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcPatternAddString(pattern.get(), FC_FAMILY, fc_text(family));
  if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) return false;
  FcDefaultSubstitute(pattern.get());
  std::vector<const char*> wanted;
  std::size_t up_to_last_strong = 0;
  FcValue value{};
  FcValueBinding binding{};
  for (int i = 0;
       FcPatternGetWithBinding(pattern.get(), FC_FAMILY, i, &value, &binding) == FcResultMatch;
       ++i) {
    if (value.type != FcTypeString) continue;
    wanted.push_back(reinterpret_cast<const char*>(value.u.s));
    if (binding == FcValueBindingStrong) up_to_last_strong = wanted.size();
  }
  wanted.resize(up_to_last_strong);
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(config, pattern.get(), &result));
  if (!match) return false;
  FcChar8* found = nullptr;
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &found) == FcResultMatch; ++i) {
    for (const char* name : wanted) {
      if (g_ascii_strcasecmp(name, reinterpret_cast<const char*>(found)) == 0) return true;
    }
  }
  return false;
}

// The engine leaves system-ui to fontconfig: https://bugs.webkit.org/show_bug.cgi?id=311380
std::optional<std::string> system_family_config(FcConfig* config, const std::string& base_file) {
  const bool system_ui = engine_takes_family(config, "system-ui");
  const bool ui_sans_serif = engine_takes_family(config, "ui-sans-serif");
  if (system_ui && ui_sans_serif) return std::nullopt;
  std::string text =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n";
  // Before the included configuration, so that its rules (the aliases of sans-serif, say) apply
  // to the family named here as they would have when the engine reached it in the list.
  if (!ui_sans_serif) {
    text += family_rule("ui-sans-serif", system_ui ? "system-ui" : "sans-serif");
  }
  if (!system_ui) text += family_rule("system-ui", "sans-serif");
  GCharPtr escaped(g_markup_escape_text(base_file.c_str(), -1));
  text += std::string("  <include ignore_missing=\"no\">") + escaped.get() +
          "</include>\n</fontconfig>\n";
  return text;
}

std::optional<std::string> write_system_family_config(const std::string& folder) {
  // A configuration read from another root would be named by a path inside it.
  if (g_getenv("FONTCONFIG_SYSROOT") != nullptr) return std::nullopt;
  FcConfig* config = FcConfigGetCurrent();
  if (config == nullptr) return std::nullopt;
  // The file the process's configuration came from: FONTCONFIG_FILE, or the system's.
  FcStrPtr base(FcConfigGetFilename(config, nullptr));
  const char* base_file = reinterpret_cast<const char*>(base.get());
  if (!base || !g_path_is_absolute(base_file)) return std::nullopt;
  const auto text = system_family_config(config, base_file);
  if (!text) return std::nullopt;
  // A folder that others could change is trusted with nothing: no file is read or written
  // there, and the engine resolves the fonts as it would without one.
  auto own = OwnFolder::open(folder);
  if (!own) return std::nullopt;
  GCharPtr path(g_build_filename(folder.c_str(), kFileName, nullptr));
  // Left as it is when unchanged: fontconfig in a running instance's engine reloads its whole
  // configuration when the file's time changes. Only as much is read as the text could match.
  if (own->read(kFileName, text->size()) == *text) return std::string(path.get());
  if (!own->replace(kFileName, *text)) return std::nullopt;
  return std::string(path.get());
}

}  // namespace horalia::shell
