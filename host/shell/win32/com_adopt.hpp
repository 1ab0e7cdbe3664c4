#pragma once

// Taking over a COM object that arrives with its one reference already counted: one just made
// with new, or one a creating call returns (SHCreateMemStream).

#include <wrl/client.h>

namespace horalia::shell::win32 {

// ComPtr::Attach is no way to do this here: MinGW-w64 10's (Debian 12's) adds a reference of its
// own, so the object would outlive every owner; later releases take the one given, as the
// platform's does. Writing through ReleaseAndGetAddressOf takes it on every toolchain.
// MinGW-w64 bug 892, fixed in its b38a7d3e: https://sourceforge.net/p/mingw-w64/bugs/892/
template <typename Interface>
Microsoft::WRL::ComPtr<Interface> adopt(Interface* fresh) {
  Microsoft::WRL::ComPtr<Interface> owner;
  *owner.ReleaseAndGetAddressOf() = fresh;
  return owner;
}

}  // namespace horalia::shell::win32
