#include "host/shell/win32/dpi.hpp"

#include <shellscalingapi.h>

namespace horalia::shell::win32 {

void become_dpi_aware() {
  if (SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return;
  if (SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) return;
  SetProcessDPIAware();
}

int scaled(int device_independent, UINT dpi) {
  return MulDiv(device_independent, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

SIZE window_size_for_client(Size client, DWORD style, DWORD ex_style, UINT dpi) {
  RECT rect{0, 0, scaled(client.width, dpi), scaled(client.height, dpi)};
  AdjustWindowRectExForDpi(&rect, style, FALSE, ex_style, dpi);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace horalia::shell::win32
