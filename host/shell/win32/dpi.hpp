#pragma once

// Device-independent sizes on a per-monitor-aware window: 96 DPI is a scale of 1.

#include <windows.h>

#include "host/context/context.hpp"

namespace horalia::shell::win32 {

// Makes the process per-monitor aware (v2) before any window exists; the manifest carries no
// display-scaling setting. Systems without v2 get the first awareness they offer.
void become_dpi_aware();

int scaled(int device_independent, UINT dpi);

// The outer window size whose client area is `client` device-independent pixels at `dpi`.
SIZE window_size_for_client(Size client, DWORD style, DWORD ex_style, UINT dpi);

}  // namespace horalia::shell::win32
