#pragma once

// Owning pointers for GLib, GObject and WebKit references, so that every ref taken is dropped.

#include <memory>

#include <glib-object.h>

namespace horalia::shell {

template <class T>
struct GObjectUnref {
  void operator()(T* object) const { g_object_unref(object); }
};

// A GObject reference we own (not a floating one: sink those first, or take a full ref).
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

struct GFree {
  void operator()(void* memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<char, GFree>;

struct GStrvFree {
  void operator()(char** list) const { g_strfreev(list); }
};
using GStrvPtr = std::unique_ptr<char*, GStrvFree>;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GBytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

// A GVariant reference we own (sunk, if it was floating).
struct GVariantUnref {
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

}  // namespace horalia::shell
