// Who owns the COM objects the web view adapter makes: each one it hands over has exactly the one
// reference of its owner, and goes when that owner does. Counted here, not trusted to the header.

#include <memory>

#include <gtest/gtest.h>
#include <wrl/client.h>

#include "WebView2.h"
#include "host/shell/win32/com_adopt.hpp"
#include "host/shell/win32/com_callback.hpp"
#include "host/shell/win32/webview2_options.hpp"

namespace horalia::shell::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// The count of references to `object`: one more AddRef, then undone.
template <typename Interface>
ULONG references(Interface* object) {
  object->AddRef();
  return object->Release();
}

// An object that reports its own end.
class Counted final : public IUnknown {
 public:
  explicit Counted(bool& freed) : freed_(freed) {}
  ~Counted() { freed_ = true; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ULONG references_ = 1;
  bool& freed_;
};

TEST(ComOwnership, AnAdoptedObjectHasItsOneReferenceAndGoesWithItsOwner) {
  bool freed = false;
  auto owner = adopt<IUnknown>(new Counted(freed));
  EXPECT_EQ(references(owner.Get()), 1u);
  owner.Reset();
  EXPECT_TRUE(freed);
}

TEST(ComOwnership, AHandlerHasOneReferenceAndItsFunctionGoesWithIt) {
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watch = captured;
  auto handler = callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                          IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [captured](HRESULT, ICoreWebView2Environment*) {
        ++*captured;
        return S_OK;
      });
  captured.reset();
  EXPECT_EQ(references(handler.Get()), 1u);
  EXPECT_EQ(handler->Invoke(S_OK, nullptr), S_OK);
  EXPECT_EQ(*watch.lock(), 1);
  handler.Reset();
  EXPECT_TRUE(watch.expired());
}

TEST(ComOwnership, TheEnvironmentOptionsAndTheirSchemeHaveOneOwnerEach) {
  auto options = make_environment_options(L"horalia", L"horalia://localhost", std::nullopt);
  EXPECT_EQ(references(options.Get()), 1u);
  ComPtr<ICoreWebView2EnvironmentOptions4> options4;
  ASSERT_EQ(options->QueryInterface(IID_ICoreWebView2EnvironmentOptions4,
                                    reinterpret_cast<void**>(options4.GetAddressOf())),
            S_OK);
  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
  ASSERT_EQ(options4->GetCustomSchemeRegistrations(&count, &registrations), S_OK);
  ASSERT_EQ(count, 1u);
  ComPtr<ICoreWebView2CustomSchemeRegistration> registration;
  *registration.ReleaseAndGetAddressOf() = registrations[0];
  CoTaskMemFree(registrations);
  options4.Reset();
  // The options' own, and the one just handed out.
  EXPECT_EQ(references(registration.Get()), 2u);
  EXPECT_EQ(references(options.Get()), 1u);
  options.Reset();
  EXPECT_EQ(references(registration.Get()), 1u);
}

}  // namespace
}  // namespace horalia::shell::win32
