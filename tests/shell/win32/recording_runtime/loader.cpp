// The loader's two functions, as the adapter looks them up: the runtime's version, and the
// environment, made later from the host's loop with what the options say.

#include <vector>

#include "loop.hpp"
#include "view.hpp"

using recording::Fields;
using recording::Held;
using recording::record;

namespace {

std::wstring take(LPWSTR text) {
  std::wstring value = text ? text : L"";
  CoTaskMemFree(text);
  return value;
}

// Reads the options as the runtime would, recording what they say; the schemes they register
// are kept, with the options, for the environment's life.
std::vector<Held> read_options(ICoreWebView2EnvironmentOptions* options, Fields& fields) {
  std::vector<Held> schemes;
  if (options == nullptr) return schemes;
  LPWSTR text = nullptr;
  if (SUCCEEDED(options->get_AdditionalBrowserArguments(&text)))
    fields.wide("arguments", take(text).c_str());
  text = nullptr;
  if (SUCCEEDED(options->get_Language(&text))) fields.wide("language", take(text).c_str());
  text = nullptr;
  if (SUCCEEDED(options->get_TargetCompatibleBrowserVersion(&text)))
    fields.wide("targetVersion", take(text).c_str());
  ICoreWebView2EnvironmentOptions4* options4 = nullptr;
  if (FAILED(options->QueryInterface(IID_ICoreWebView2EnvironmentOptions4,
                                     reinterpret_cast<void**>(&options4)))) {
    return schemes;
  }
  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** list = nullptr;
  std::string described = "[";
  if (SUCCEEDED(options4->GetCustomSchemeRegistrations(&count, &list))) {
    for (UINT32 i = 0; i < count; ++i) {
      ICoreWebView2CustomSchemeRegistration* scheme = list[i];
      LPWSTR name = nullptr;
      scheme->get_SchemeName(&name);
      BOOL secure = FALSE;
      scheme->get_TreatAsSecure(&secure);
      BOOL authority = FALSE;
      scheme->get_HasAuthorityComponent(&authority);
      UINT32 origin_count = 0;
      LPWSTR* origins = nullptr;
      std::string origin_list = "[";
      if (SUCCEEDED(scheme->GetAllowedOrigins(&origin_count, &origins))) {
        for (UINT32 j = 0; j < origin_count; ++j) {
          if (origin_list.size() > 1) origin_list += ",";
          origin_list += recording::quote_wide(origins[j]);
          CoTaskMemFree(origins[j]);
        }
        CoTaskMemFree(origins);
      }
      if (described.size() > 1) described += ",";
      described += "{\"name\":" + recording::quote_wide(take(name).c_str()) +
                   ",\"secure\":" + (secure ? "true" : "false") +
                   ",\"authority\":" + (authority ? "true" : "false") +
                   ",\"origins\":" + origin_list + "]}";
      schemes.emplace_back(scheme, "scheme-registration", "ICoreWebView2CustomSchemeRegistration");
      // The array's reference, given with it.
      scheme->Release();
    }
    CoTaskMemFree(list);
  }
  options4->Release();
  fields.raw("schemes", described + "]");
  return schemes;
}

}  // namespace

extern "C" HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR folder,
                                                                               LPWSTR* version) {
  recording::start_loop();
  record("GetAvailableCoreWebView2BrowserVersionString", Fields().wide("folder", folder));
  return recording::co_text(L"131.0.2903.40", version);
}

extern "C" HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  recording::start_loop();
  Fields fields;
  fields.wide("browserFolder", browser_folder).wide("userDataFolder", user_data_folder);
  // The runtime reads its default background from the environment as it starts.
  wchar_t background[64] = {};
  const DWORD length =
      GetEnvironmentVariableW(L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR", background, 64);
  std::wstring started_background;
  if (length > 0 && length < 64) {
    started_background = background;
    fields.wide("backgroundVariable", background);
  } else {
    fields.raw("backgroundVariable", "null");
  }
  fields.boolean("options", options != nullptr).boolean("handler", handler != nullptr);
  std::vector<Held> schemes = read_options(options, fields);
  record("CreateCoreWebView2EnvironmentWithOptions", fields);
  if (handler == nullptr) return E_POINTER;
  Held kept_options(options, "options", "ICoreWebView2EnvironmentOptions");
  auto held = std::make_shared<Held>(handler, "handler", "CreateCoreWebView2EnvironmentCompleted");
  auto kept = std::make_shared<std::pair<Held, std::vector<Held>>>(std::move(kept_options),
                                                                   std::move(schemes));
  recording::later([held, kept, started_background] {
    auto environment = recording::make<recording::Environment>(
        std::move(kept->first), std::move(kept->second), started_background);
    record("environment-created", Fields().text("environment", environment->name()));
    held->as<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>()->Invoke(
        S_OK, environment.get());
    held->reset();
    // Still set once the host has its environment, the variable would reach whatever the host
    // opens later.
    record("environment-handled",
           Fields().boolean(
               "backgroundVariableLeft",
               GetEnvironmentVariableW(L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR", nullptr, 0) > 0));
  });
  return S_OK;
}
