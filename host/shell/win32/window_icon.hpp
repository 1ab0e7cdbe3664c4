#pragma once

#include <memory>
#include <type_traits>

#include <windows.h>

#include "host/context/context.hpp"

namespace horalia::shell::win32 {

struct IconDestroy {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroy>;

// The default window icon as a 32-bit icon with straight alpha; nothing if the pixels are not
// width * height * 4 bytes or the system cannot make it.
IconHandle make_icon(const OwnedIcon& icon);

}  // namespace horalia::shell::win32
