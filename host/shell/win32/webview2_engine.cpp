// The engine seam translated into the system web view's calls; nothing is decided here.

#include "host/shell/win32/webview2_engine.hpp"

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include <shlwapi.h>
#include <wrl/client.h>

#include "WebView2.h"
#include "host/shell/win32/com_adopt.hpp"
#include "host/shell/win32/com_callback.hpp"
#include "host/shell/win32/page_channel.hpp"
#include "host/shell/win32/webview2_options.hpp"
#include "host/shell/win32/wide_text.hpp"

namespace horalia::shell::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// The loader's functions, typed by the SDK's own declarations; never imported, only looked up.
using CreateEnvironment = decltype(&CreateCoreWebView2EnvironmentWithOptions);
using AvailableVersion = decltype(&GetAvailableCoreWebView2BrowserVersionString);

// One of the object's later interfaces; MinGW knows no __uuidof for the SDK's, so the SDK's IID
// is named.
template <typename Interface, typename From>
HRESULT query(From* from, REFIID iid, ComPtr<Interface>& to) {
  if (from == nullptr) return E_POINTER;
  return from->QueryInterface(iid, reinterpret_cast<void**>(to.ReleaseAndGetAddressOf()));
}

template <typename Function>
Function library_function(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

constexpr const wchar_t* kLoaderName = L"WebView2Loader.dll";

std::string hresult_text(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08lx", static_cast<unsigned long>(result));
  return text;
}

std::wstring wide(std::string_view text) { return to_wide(text).value_or(std::wstring()); }

// The runtime's documented cure for a white frame before the first paint: the default background
// read at its start, as hexadecimal AARRGGBB, rather than the controller's, which comes too late.
constexpr const wchar_t* kBackgroundVariable = L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR";

std::wstring background_variable(std::uint32_t rgb, bool transparent) {
  wchar_t text[16];
  std::swprintf(text, std::size(text), L"%02X%06X", transparent ? 0u : 0xFFu,
                static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// Work for the thread's message loop, after the call in progress has returned: a thread timer,
// as the adapter has no window of its own.
std::map<UINT_PTR, std::function<void()>>& later_work() {
  static std::map<UINT_PTR, std::function<void()>> work;
  return work;
}

void CALLBACK run_due(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto due = later_work().extract(id);
  if (!due.empty()) due.mapped()();
}

void run_later(std::function<void()> work) {
  const UINT_PTR id = SetTimer(nullptr, 0, 0, run_due);
  if (id == 0) {
    work();
    return;
  }
  later_work()[id] = std::move(work);
}

// Right after an update of the runtime, for one; the reference asks for no new attempt then.
const HRESULT kInvalidState = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

ScriptDialog script_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM:
      return ScriptDialog::confirm;
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT:
      return ScriptDialog::prompt;
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD:
      return ScriptDialog::leave_page;
    default:
      return ScriptDialog::alert;
  }
}

class WebView2Engine final : public Engine {
 public:
  explicit WebView2Engine(CreateEnvironment create_environment)
      : create_environment_(create_environment) {}
  ~WebView2Engine() override { close(); }

  void create(HWND parent, const EngineOptions& options, EngineClient& client) override {
    parent_ = parent;
    options_ = options;
    client_ = &client;
    start_environment();
  }

  void set_bounds(const RECT& bounds) override {
    bounds_ = bounds;
    if (controller_) controller_->put_Bounds(bounds_);
  }

  void navigate(const std::string& address) override {
    if (view_) view_->Navigate(wide(address).c_str());
  }

  void post_to_page(const std::string& json) override {
    if (view_) view_->PostWebMessageAsJson(wide(json).c_str());
  }

  void focus() override {
    if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  }

  void set_zoom(double factor) override {
    if (controller_) controller_->put_ZoomFactor(factor);
  }

  void parent_moved() override {
    if (controller_) controller_->NotifyParentWindowPositionChanged();
  }

  void set_visible(bool visible) override {
    if (controller_) controller_->put_IsVisible(visible ? TRUE : FALSE);
  }

  void close() override {
    *alive_ = false;
    // Taken out first: closing moves the focus to the window, whose handler would ask a view
    // that is already closing to take it back.
    const ComPtr<ICoreWebView2Controller> controller = std::move(controller_);
    view_.Reset();
    environment_.Reset();
    if (controller) controller->Close();
  }

 private:
  void start_environment() {
    std::optional<std::wstring> data_folder;
    if (options_.user_data_folder) data_folder = to_wide(*options_.user_data_folder);
    std::optional<std::wstring> arguments;
    if (options_.extra_arguments) arguments = to_wide(*options_.extra_arguments);
    auto environment_options =
        make_environment_options(wide(options_.scheme), wide(options_.origin), arguments);
    // Set for the runtime's processes alone: they are started by the time the environment is
    // made, and what a link opens later inherits this process's environment.
    SetEnvironmentVariableW(
        kBackgroundVariable,
        background_variable(options_.background_rgb, options_.transparent).c_str());
    auto alive = alive_;
    const HRESULT result = create_environment_(
        nullptr, data_folder ? data_folder->c_str() : nullptr, environment_options.Get(),
        callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                 IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
            [this, alive](HRESULT outcome, ICoreWebView2Environment* environment) {
              SetEnvironmentVariableW(kBackgroundVariable, nullptr);
              if (*alive) environment_created(outcome, environment);
              return S_OK;
            })
            .Get());
    if (FAILED(result)) {
      SetEnvironmentVariableW(kBackgroundVariable, nullptr);
      client_->engine_failed("its environment could not be started (HRESULT " +
                             hresult_text(result) + ")");
    }
  }

  void environment_created(HRESULT outcome, ICoreWebView2Environment* environment) {
    if (FAILED(outcome) || environment == nullptr) {
      client_->engine_failed("its environment could not be created (HRESULT " +
                             hresult_text(outcome) + ")");
      return;
    }
    environment_ = environment;
    auto alive = alive_;
    const HRESULT result = environment_->CreateCoreWebView2Controller(
        parent_, callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                          IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                     [this, alive](HRESULT outcome, ICoreWebView2Controller* controller) {
                       if (*alive) controller_created(outcome, controller);
                       return S_OK;
                     })
                     .Get());
    if (FAILED(result)) controller_failed(result);
  }

  void controller_created(HRESULT outcome, ICoreWebView2Controller* controller) {
    if (FAILED(outcome) || controller == nullptr) {
      controller_failed(FAILED(outcome) ? outcome : E_POINTER);
      return;
    }
    controller_ = controller;
    if (FAILED(controller_->get_CoreWebView2(&view_)) || !view_) {
      client_->engine_failed("its view has no web view");
      return;
    }
    configure();
    if (ComPtr<ICoreWebView2Controller2> controller2;
        SUCCEEDED(query(controller_.Get(), IID_ICoreWebView2Controller2, controller2))) {
      const std::uint32_t rgb = options_.background_rgb;
      controller2->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{
          static_cast<BYTE>(options_.transparent ? 0 : 255), static_cast<BYTE>(rgb >> 16),
          static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb)});
    }
    // Everything below is in place before the first navigation.
    view_->AddWebResourceRequestedFilter((wide(options_.scheme) + L"://*").c_str(),
                                         COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    subscribe();
    controller_->put_Bounds(bounds_);
    controller_->put_IsVisible(TRUE);
    // The script runs in new documents only once its completion has come: the first navigation
    // waits for it.
    auto alive = alive_;
    const HRESULT added = view_->AddScriptToExecuteOnDocumentCreated(
        wide(options_.document_script).c_str(),
        callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                 IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
            [this, alive](HRESULT outcome, LPCWSTR) {
              if (*alive) script_added(outcome);
              return S_OK;
            })
            .Get());
    if (FAILED(added)) script_added(added);
  }

  void controller_failed(HRESULT result) {
    // The reference's advice: one more attempt from a new environment, except in the state that
    // a runtime update leaves until the program starts again.
    if (!retried_ && result != kInvalidState) {
      retried_ = true;
      environment_.Reset();
      start_environment();
      return;
    }
    client_->engine_failed("its view could not be created (HRESULT " + hresult_text(result) + ")");
  }

  void script_added(HRESULT outcome) {
    if (FAILED(outcome)) {
      client_->engine_failed("its document script could not be added (HRESULT " +
                             hresult_text(outcome) + ")");
      return;
    }
    // The script is ready once its completion handler has returned, so the first navigation
    // comes from the loop after it.
    run_later([this, alive = alive_] {
      if (*alive) client_->engine_ready();
    });
  }

  void configure() {
    ComPtr<ICoreWebView2Settings> settings;
    if (FAILED(view_->get_Settings(&settings))) return;
    settings->put_AreDevToolsEnabled(FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
    // The host shows no dialogs. The application's page cancels the context menu itself; a
    // frame or a foreign document would get the runtime's, with Print and Save as on it.
    settings->put_AreDefaultScriptDialogsEnabled(FALSE);
    settings->put_AreDefaultContextMenusEnabled(FALSE);
    settings->put_AreHostObjectsAllowed(FALSE);
    settings->put_IsWebMessageEnabled(TRUE);
    if (ComPtr<ICoreWebView2Settings2> settings2;
        options_.user_agent &&
        SUCCEEDED(query(settings.Get(), IID_ICoreWebView2Settings2, settings2))) {
      settings2->put_UserAgent(wide(*options_.user_agent).c_str());
    }
    // Reload, print, find, save, history, zoom and the like: keys of a browser, not of this
    // program (the window has zoom keys of its own). A page's own window.print() is refused by
    // the document script: this runtime reports no such request for a host to refuse.
    if (ComPtr<ICoreWebView2Settings3> settings3;
        SUCCEEDED(query(settings.Get(), IID_ICoreWebView2Settings3, settings3))) {
      settings3->put_AreBrowserAcceleratorKeysEnabled(FALSE);
    }
    // Nothing of what is typed is kept in the profile.
    if (ComPtr<ICoreWebView2Settings4> settings4;
        SUCCEEDED(query(settings.Get(), IID_ICoreWebView2Settings4, settings4))) {
      settings4->put_IsPasswordAutosaveEnabled(FALSE);
      settings4->put_IsGeneralAutofillEnabled(FALSE);
    }
  }

  void subscribe() {
    EventRegistrationToken token{};
    // Keys reach the controller before the page; the browser's own keys are off.
    controller_->add_AcceleratorKeyPressed(
        callback<ICoreWebView2AcceleratorKeyPressedEventHandler,
                 IID_ICoreWebView2AcceleratorKeyPressedEventHandler>(
            [this](ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
              COREWEBVIEW2_KEY_EVENT_KIND kind{};
              UINT key = 0;
              if (FAILED(args->get_KeyEventKind(&kind)) ||
                  kind != COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN ||
                  FAILED(args->get_VirtualKey(&key)))
                return S_OK;
              const KeyPress press{key, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
              if (client_->key_pressed(press)) args->put_Handled(TRUE);
              return S_OK;
            })
            .Get(),
        &token);
    controller_->add_ZoomFactorChanged(callback<ICoreWebView2ZoomFactorChangedEventHandler,
                                                IID_ICoreWebView2ZoomFactorChangedEventHandler>(
                                           [this](ICoreWebView2Controller* sender, IUnknown*) {
                                             double factor = 1.0;
                                             if (SUCCEEDED(sender->get_ZoomFactor(&factor)))
                                               client_->zoom_changed(factor);
                                             return S_OK;
                                           })
                                           .Get(),
                                       &token);
    view_->add_WebResourceRequested(
        callback<ICoreWebView2WebResourceRequestedEventHandler,
                 IID_ICoreWebView2WebResourceRequestedEventHandler>(
            [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
              serve(args);
              return S_OK;
            })
            .Get(),
        &token);
    view_->add_WebMessageReceived(
        callback<ICoreWebView2WebMessageReceivedEventHandler,
                 IID_ICoreWebView2WebMessageReceivedEventHandler>(
            [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
              const std::string reply = client_->message_received(message_of(args, true));
              view_->PostWebMessageAsJson(wide(reply).c_str());
              return S_OK;
            })
            .Get(),
        &token);
    const auto navigation = [this](bool top_frame) {
      return callback<ICoreWebView2NavigationStartingEventHandler,
                      IID_ICoreWebView2NavigationStartingEventHandler>(
          [this, top_frame](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            LPWSTR uri = nullptr;
            args->get_Uri(&uri);
            if (!client_->navigation_starting(take_co_text(uri), top_frame)) {
              args->put_Cancel(TRUE);
            } else if (UINT64 id = 0; top_frame && SUCCEEDED(args->get_NavigationId(&id))) {
              // Its end is reported, unless a newer one takes its place first.
              awaited_navigation_ = id;
            }
            return S_OK;
          });
    };
    view_->add_NavigationStarting(navigation(true).Get(), &token);
    view_->add_FrameNavigationStarting(navigation(false).Get(), &token);
    view_->add_NavigationCompleted(
        callback<ICoreWebView2NavigationCompletedEventHandler,
                 IID_ICoreWebView2NavigationCompletedEventHandler>(
            [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
              UINT64 id = 0;
              BOOL succeeded = FALSE;
              if (FAILED(args->get_NavigationId(&id)) || !awaited_navigation_ ||
                  id != *awaited_navigation_) {
                return S_OK;
              }
              awaited_navigation_.reset();
              if (FAILED(args->get_IsSuccess(&succeeded))) succeeded = FALSE;
              client_->top_navigation_completed(succeeded != FALSE);
              return S_OK;
            })
            .Get(),
        &token);
    // A link the page opens in a new window goes through the bridge's `open` instead.
    view_->add_NewWindowRequested(
        callback<ICoreWebView2NewWindowRequestedEventHandler,
                 IID_ICoreWebView2NewWindowRequestedEventHandler>(
            [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
              args->put_Handled(TRUE);
              return S_OK;
            })
            .Get(),
        &token);
    view_->add_PermissionRequested(
        callback<ICoreWebView2PermissionRequestedEventHandler,
                 IID_ICoreWebView2PermissionRequestedEventHandler>(
            [this](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
              COREWEBVIEW2_PERMISSION_KIND kind{};
              args->get_PermissionKind(&kind);
              const bool granted =
                  client_->permission_granted(kind == COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ
                                                  ? PagePermission::clipboard_read
                                                  : PagePermission::other);
              args->put_State(granted ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
                                      : COREWEBVIEW2_PERMISSION_STATE_DENY);
              return S_OK;
            })
            .Get(),
        &token);
    // With the engine's own dialogs off, every dialog comes here; one left unaccepted is
    // dismissed.
    view_->add_ScriptDialogOpening(
        callback<ICoreWebView2ScriptDialogOpeningEventHandler,
                 IID_ICoreWebView2ScriptDialogOpeningEventHandler>(
            [this](ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* args) {
              COREWEBVIEW2_SCRIPT_DIALOG_KIND kind{};
              if (FAILED(args->get_Kind(&kind))) return S_OK;
              if (client_->script_dialog_accepted(script_dialog(kind))) args->Accept();
              return S_OK;
            })
            .Get(),
        &token);
    view_->add_ProcessFailed(
        callback<ICoreWebView2ProcessFailedEventHandler,
                 IID_ICoreWebView2ProcessFailedEventHandler>(
            [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
              COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
              args->get_ProcessFailedKind(&kind);
              if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
                client_->process_ended(ProcessEnd::engine);
              } else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) {
                client_->process_ended(ProcessEnd::page);
              } else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) {
                client_->page_unresponsive();
              }
              // The runtime restarts its helper processes (graphics, utilities) by itself.
              return S_OK;
            })
            .Get(),
        &token);
    ComPtr<ICoreWebView2_4> view4;
    if (FAILED(query(view_.Get(), IID_ICoreWebView2_4, view4))) return;
    // No file service: nothing is downloaded.
    view4->add_DownloadStarting(
        callback<ICoreWebView2DownloadStartingEventHandler,
                 IID_ICoreWebView2DownloadStartingEventHandler>(
            [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
              args->put_Cancel(TRUE);
              return S_OK;
            })
            .Get(),
        &token);
    // What a frame posts is answered too: with a refusal, to that frame.
    view4->add_FrameCreated(
        callback<ICoreWebView2FrameCreatedEventHandler, IID_ICoreWebView2FrameCreatedEventHandler>(
            [this](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* args) {
              ComPtr<ICoreWebView2Frame> frame;
              ComPtr<ICoreWebView2Frame2> frame2;
              if (FAILED(args->get_Frame(&frame)) ||
                  FAILED(query(frame.Get(), IID_ICoreWebView2Frame2, frame2)))
                return S_OK;
              EventRegistrationToken frame_token{};
              frame2->add_WebMessageReceived(
                  callback<ICoreWebView2FrameWebMessageReceivedEventHandler,
                           IID_ICoreWebView2FrameWebMessageReceivedEventHandler>(
                      [this](ICoreWebView2Frame* sender,
                             ICoreWebView2WebMessageReceivedEventArgs* message) {
                        const std::string reply =
                            client_->message_received(message_of(message, false));
                        ComPtr<ICoreWebView2Frame2> target;
                        if (SUCCEEDED(query(sender, IID_ICoreWebView2Frame2, target))) {
                          target->PostWebMessageAsJson(wide(reply).c_str());
                        }
                        return S_OK;
                      })
                      .Get(),
                  &frame_token);
              return S_OK;
            })
            .Get(),
        &token);
    ComPtr<ICoreWebView2_10> view10;
    if (FAILED(query(view_.Get(), IID_ICoreWebView2_10, view10))) return;
    // A server asking for a password would get the runtime's own sign-in dialog.
    view10->add_BasicAuthenticationRequested(
        callback<ICoreWebView2BasicAuthenticationRequestedEventHandler,
                 IID_ICoreWebView2BasicAuthenticationRequestedEventHandler>(
            [](ICoreWebView2*, ICoreWebView2BasicAuthenticationRequestedEventArgs* args) {
              args->put_Cancel(TRUE);
              return S_OK;
            })
            .Get(),
        &token);
  }

  static PageMessage message_of(ICoreWebView2WebMessageReceivedEventArgs* args, bool top_frame) {
    LPWSTR source = nullptr;
    args->get_Source(&source);
    LPWSTR text = nullptr;
    // Anything but a string (an object, a number) arrives as no text, which is refused; a lone
    // surrogate arrives as bytes that are no UTF-8, refused as well.
    if (FAILED(args->TryGetWebMessageAsString(&text))) text = nullptr;
    PageMessage message{take_co_text_as_sent(text), take_co_text(source), top_frame, {}};
    if (message.text.starts_with(kDropNoticeStart)) message.files = dropped_files(args);
    return message;
  }

  // The paths of the files a drop notice carries.
  static std::vector<std::string> dropped_files(ICoreWebView2WebMessageReceivedEventArgs* args) {
    std::vector<std::string> paths;
    ComPtr<ICoreWebView2WebMessageReceivedEventArgs2> args2;
    ComPtr<ICoreWebView2ObjectCollectionView> objects;
    UINT32 count = 0;
    if (FAILED(query(args, IID_ICoreWebView2WebMessageReceivedEventArgs2, args2)) ||
        FAILED(args2->get_AdditionalObjects(&objects)) || !objects ||
        FAILED(objects->get_Count(&count))) {
      return paths;
    }
    for (UINT32 i = 0; i < count; ++i) {
      ComPtr<IUnknown> object;
      ComPtr<ICoreWebView2File> file;
      LPWSTR path = nullptr;
      if (SUCCEEDED(objects->GetValueAtIndex(i, &object)) &&
          SUCCEEDED(query(object.Get(), IID_ICoreWebView2File, file)) &&
          SUCCEEDED(file->get_Path(&path))) {
        paths.push_back(take_co_text(path));
      }
    }
    return paths;
  }

  void serve(ICoreWebView2WebResourceRequestedEventArgs* args) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    if (FAILED(args->get_Request(&request))) return;
    LPWSTR uri = nullptr;
    request->get_Uri(&uri);
    const ServedResource served = client_->resource_requested(take_co_text(uri));
    ComPtr<IStream> body;
    if (!served.body.empty()) {
      body = adopt(SHCreateMemStream(served.body.data(), static_cast<UINT>(served.body.size())));
    }
    const std::wstring headers =
        served.content_type.empty() ? L"" : L"Content-Type: " + wide(served.content_type);
    ComPtr<ICoreWebView2WebResourceResponse> response;
    if (SUCCEEDED(environment_->CreateWebResourceResponse(
            body.Get(), served.status, wide(served.reason).c_str(), headers.c_str(), &response))) {
      args->put_Response(response.Get());
    }
  }

  CreateEnvironment create_environment_;
  HWND parent_ = nullptr;
  EngineOptions options_;
  EngineClient* client_ = nullptr;
  RECT bounds_{};
  bool retried_ = false;  // the controller's one more attempt
  // The top frame's latest navigation let through, until it is over.
  std::optional<UINT64> awaited_navigation_;
  // Cleared on close: a completion that arrives later finds the engine gone and does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
};

struct LibraryFree {
  void operator()(HMODULE library) const { FreeLibrary(library); }
};

class WebView2Runtime final : public EngineRuntime {
 public:
  std::optional<std::string> check() override {
    // Only the executable's own folder (and the system's, for the loader's own imports): never
    // the working directory or PATH.
    loader_.reset(LoadLibraryExW(
        kLoaderName, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!loader_) {
      const DWORD error = GetLastError();
      if (error == ERROR_MOD_NOT_FOUND || error == ERROR_FILE_NOT_FOUND) {
        return "the web view's loader WebView2Loader.dll is missing from Horalia's folder";
      }
      return "the web view's loader WebView2Loader.dll cannot be loaded (error " +
             std::to_string(error) + ")";
    }
    create_environment_ = library_function<CreateEnvironment>(
        loader_.get(), "CreateCoreWebView2EnvironmentWithOptions");
    const auto available_version = library_function<AvailableVersion>(
        loader_.get(), "GetAvailableCoreWebView2BrowserVersionString");
    if (create_environment_ == nullptr || available_version == nullptr) {
      return "the web view's loader WebView2Loader.dll is broken: it lacks the functions "
             "Horalia calls";
    }
    LPWSTR version = nullptr;
    const HRESULT result = available_version(nullptr, &version);
    if (FAILED(result) || take_co_text(version).empty()) {
      return "the Microsoft Edge WebView2 Runtime is not installed (Windows 11 includes it; "
             "on Windows 10 install it from Microsoft)";
    }
    return std::nullopt;
  }

  std::unique_ptr<Engine> make_engine() override {
    return std::make_unique<WebView2Engine>(create_environment_);
  }

 private:
  std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryFree> loader_;
  CreateEnvironment create_environment_ = nullptr;
};

}  // namespace

std::unique_ptr<EngineRuntime> webview2_runtime() { return std::make_unique<WebView2Runtime>(); }

}  // namespace horalia::shell::win32
