#include "markup_tree.hpp"

#include <glib.h>

#include <memory>
#include <stdexcept>

namespace horalia::windows_resources {

namespace {

struct Builder {
  std::vector<Element> open;  // the elements being read, innermost last
  std::vector<Element> roots;
};

void on_start(GMarkupParseContext*, const gchar* name, const gchar** attribute_names,
              const gchar** attribute_values, gpointer user_data, GError**) {
  auto& builder = *static_cast<Builder*>(user_data);
  Element element{name, {}, {}};
  for (std::size_t i = 0; attribute_names[i] != nullptr; ++i) {
    element.attributes[attribute_names[i]] = attribute_values[i];
  }
  builder.open.push_back(std::move(element));
}

void on_end(GMarkupParseContext*, const gchar*, gpointer user_data, GError**) {
  auto& builder = *static_cast<Builder*>(user_data);
  Element element = std::move(builder.open.back());
  builder.open.pop_back();
  (builder.open.empty() ? builder.roots : builder.open.back().children)
      .push_back(std::move(element));
}

void on_text(GMarkupParseContext*, const gchar* text, gsize length, gpointer, GError** error) {
  for (gsize i = 0; i < length; ++i) {
    if (!g_ascii_isspace(text[i])) {
      g_set_error_literal(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT,
                          "unexpected text content");
      return;
    }
  }
}

struct ContextFree {
  void operator()(GMarkupParseContext* context) const { g_markup_parse_context_free(context); }
};
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

}  // namespace

Element parse_markup(std::string_view document) {
  static constexpr GMarkupParser parser{on_start, on_end, on_text, nullptr, nullptr};
  Builder builder;
  std::unique_ptr<GMarkupParseContext, ContextFree> context(
      g_markup_parse_context_new(&parser, G_MARKUP_TREAT_CDATA_AS_TEXT, &builder, nullptr));
  GError* raw_error = nullptr;
  const bool parsed =
      g_markup_parse_context_parse(context.get(), document.data(),
                                   static_cast<gssize>(document.size()), &raw_error) &&
      g_markup_parse_context_end_parse(context.get(), &raw_error);
  std::unique_ptr<GError, ErrorFree> error(raw_error);
  if (!parsed) throw std::runtime_error(error ? error->message : "markup parse failed");
  if (builder.roots.size() != 1) throw std::runtime_error("not exactly one root element");
  return std::move(builder.roots.front());
}

}  // namespace horalia::windows_resources
