#pragma once

// A small COM object for each of the web view's completion and event handlers: it implements
// the handler's one Invoke by calling a function, and deletes itself on its last Release.

#include <atomic>
#include <functional>
#include <type_traits>
#include <utility>

#include <windows.h>

#include <wrl/client.h>

#include "host/shell/win32/com_adopt.hpp"

namespace horalia::shell::win32 {

template <typename Interface, const IID& kIid, typename Signature>
class Callback;

template <typename Interface, const IID& kIid, typename... Args>
class Callback<Interface, kIid, HRESULT(Args...)> final : public Interface {
 public:
  explicit Callback(std::function<HRESULT(Args...)> function) : function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIid)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

 private:
  std::atomic<ULONG> references_{1};
  std::function<HRESULT(Args...)> function_;
};

template <typename Class, typename... Args>
auto invoke_signature(HRESULT (STDMETHODCALLTYPE Class::*)(Args...)) -> HRESULT (*)(Args...);

// The handler `Interface` (whose id is `kIid`) around `function`.
template <typename Interface, const IID& kIid, typename Function>
Microsoft::WRL::ComPtr<Interface> callback(Function function) {
  using Signature = std::remove_pointer_t<decltype(invoke_signature(&Interface::Invoke))>;
  return adopt<Interface>(new Callback<Interface, kIid, Signature>(std::move(function)));
}

}  // namespace horalia::shell::win32
