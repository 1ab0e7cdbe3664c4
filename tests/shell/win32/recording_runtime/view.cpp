#include "view.hpp"

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "loop.hpp"

namespace recording {
namespace {

std::weak_ptr<ViewState>& last_view() {
  static std::weak_ptr<ViewState> view;
  return view;
}

std::deque<HRESULT>& controller_failures() {
  static std::deque<HRESULT> failures = [] {
    std::deque<HRESULT> list;
    // e.g. "0x80004005,0x8007139f": what the first controller creations end with.
    if (const char* text = std::getenv("RECORDING_RUNTIME_CONTROLLER_FAILURES")) {
      std::string all = text;
      std::size_t start = 0;
      while (start < all.size()) {
        std::size_t end = all.find(',', start);
        if (end == std::string::npos) end = all.size();
        list.push_back(
            static_cast<HRESULT>(std::strtoul(all.substr(start, end - start).c_str(), nullptr, 0)));
        start = end + 1;
      }
    }
    return list;
  }();
  return failures;
}

unsigned script_delay_ms() {
  const char* text = std::getenv("RECORDING_RUNTIME_SCRIPT_DELAY_MS");
  return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 400;
}

// The runtime's own default of each Boolean setting, as the reference gives them.
BOOL default_flag(const std::string& property) {
  static const char* const kOff[] = {"IsPasswordAutosaveEnabled",
                                     "IsNonClientRegionSupportEnabled"};
  for (const char* off : kOff) {
    if (property == off) return FALSE;
  }
  return TRUE;
}

LRESULT CALLBACK view_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* state = reinterpret_cast<ViewState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      if (state == nullptr) break;
      const bool ctrl = GetKeyState(VK_CONTROL) < 0;
      const bool alt = GetKeyState(VK_MENU) < 0;
      // The reference: a key with Ctrl or Alt held, or one that makes no character.
      if (!ctrl && !alt && MapVirtualKeyW(static_cast<UINT>(wparam), MAPVK_VK_TO_CHAR) != 0) break;
      const auto kind = message == WM_KEYDOWN      ? COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN
                        : message == WM_KEYUP      ? COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP
                        : message == WM_SYSKEYDOWN ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN
                                                   : COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP;
      if (auto view = current_view(); view && view.get() == state) {
        key_event(view, kind, static_cast<UINT>(wparam), static_cast<INT>(lparam));
      }
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC context = BeginPaint(window, &paint);
      if (state != nullptr) {
        HBRUSH brush =
            CreateSolidBrush(RGB(state->background.R, state->background.G, state->background.B));
        FillRect(context, &paint.rcPaint, brush);
        DeleteObject(brush);
      }
      EndPaint(window, &paint);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND make_view_window(HWND parent, ViewState* state) {
  static const ATOM atom = [] {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = view_window_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"RecordingRuntimeView";
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    return RegisterClassW(&window_class);
  }();
  if (atom == 0 || parent == nullptr) return nullptr;
  HWND window = CreateWindowExW(0, L"RecordingRuntimeView", L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0,
                                0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window != nullptr)
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  return window;
}

Fields rect_fields(const char* on, RECT rect) {
  Fields fields;
  fields.text("on", on)
      .integer("left", rect.left)
      .integer("top", rect.top)
      .integer("width", rect.right - rect.left)
      .integer("height", rect.bottom - rect.top);
  return fields;
}

}  // namespace

std::shared_ptr<ViewState> current_view() {
  auto view = last_view().lock();
  return view && !view->closed ? view : nullptr;
}

void fail_next_controller(HRESULT result) { controller_failures().push_back(result); }

// Settings -------------------------------------------------------------------------------------

Settings::Settings(std::shared_ptr<ViewState> state)
    : Stub_ICoreWebView2Settings9("settings"), state_(std::move(state)) {}

bool Settings::flag(const std::string& property) const {
  const auto found = flags_.find(property);
  return (found == flags_.end() ? default_flag(property) : found->second) != FALSE;
}

HRESULT Settings::get_flag(const char* iface, const char* property, BOOL* value) {
  if (HRESULT state = guard(property); FAILED(state)) return state;
  if (value == nullptr) return E_POINTER;
  *value = flag(property) ? TRUE : FALSE;
  record("get", Fields()
                    .text("on", name())
                    .text("interface", iface)
                    .text("property", property)
                    .boolean("value", *value));
  return S_OK;
}

HRESULT Settings::put_flag(const char* iface, const char* property, BOOL value) {
  if (HRESULT state = guard(property); FAILED(state)) return state;
  flags_[property] = value ? TRUE : FALSE;
  record("put", Fields()
                    .text("on", name())
                    .text("interface", iface)
                    .text("property", property)
                    .boolean("value", value));
  return S_OK;
}

HRESULT Settings::get_UserAgent(LPWSTR* agent) {
  if (HRESULT state = guard("get_UserAgent"); FAILED(state)) return state;
  return co_text(user_agent_, agent);
}

HRESULT Settings::put_UserAgent(LPCWSTR agent) {
  if (HRESULT state = guard("put_UserAgent"); FAILED(state)) return state;
  record("put", Fields().text("on", name()).text("property", "UserAgent").wide("value", agent));
  user_agent_ = agent ? agent : L"";
  return S_OK;
}

// Frame ----------------------------------------------------------------------------------------

Frame::Frame(std::shared_ptr<ViewState> state, std::string frame_label, std::wstring address,
             UINT32 id)
    : Stub_ICoreWebView2Frame6("frame"),
      events(std::string()),
      label(std::move(frame_label)),
      uri(std::move(address)),
      state_(std::move(state)),
      id_(id) {
  events = Events(name());
  events_ = &events;
}

HRESULT Frame::get_Name(LPWSTR* out) {
  if (HRESULT state = guard("get_Name"); FAILED(state)) return state;
  return co_text(to_wide(label), out);
}

HRESULT Frame::IsDestroyed(BOOL* out) {
  if (out == nullptr) return E_POINTER;
  *out = destroyed ? TRUE : FALSE;
  return S_OK;
}

HRESULT Frame::PostWebMessageAsJson(LPCWSTR json) {
  if (HRESULT state = guard("PostWebMessageAsJson"); FAILED(state)) return state;
  Fields fields;
  fields.text("on", name()).text("frame", label).wide("json", json);
  if (state_->message) fields.integer("during", *state_->message);
  record("PostWebMessageAsJson", fields);
  return destroyed ? HRESULT_FROM_WIN32(ERROR_INVALID_STATE) : S_OK;
}

HRESULT Frame::PostWebMessageAsString(LPCWSTR text) {
  if (HRESULT state = guard("PostWebMessageAsString"); FAILED(state)) return state;
  Fields fields;
  fields.text("on", name()).text("frame", label).wide("text", text);
  if (state_->message) fields.integer("during", *state_->message);
  record("PostWebMessageAsString", fields);
  return destroyed ? HRESULT_FROM_WIN32(ERROR_INVALID_STATE) : S_OK;
}

HRESULT Frame::get_FrameId(UINT32* id) {
  if (id == nullptr) return E_POINTER;
  *id = id_;
  return S_OK;
}

// WebView --------------------------------------------------------------------------------------

WebView::WebView(std::shared_ptr<ViewState> state)
    : Stub_ICoreWebView2_27("view"), state_(std::move(state)) {
  events_ = &state_->view_events;
  settings_ = make<Settings>(state_);
  state_->settings = settings_.get();
}

HRESULT WebView::get_Settings(ICoreWebView2Settings** settings) {
  if (HRESULT state = guard("get_Settings"); FAILED(state)) return state;
  record("get_Settings", Fields().text("on", name()));
  return settings_.copy_to(settings);
}

HRESULT WebView::get_Source(LPWSTR* uri) {
  if (HRESULT state = guard("get_Source"); FAILED(state)) return state;
  return co_text(state_->source, uri);
}

HRESULT WebView::Navigate(LPCWSTR uri) {
  if (HRESULT state = guard("Navigate"); FAILED(state)) return state;
  record("Navigate", Fields().text("on", name()).wide("uri", uri));
  if (uri == nullptr) return E_INVALIDARG;
  // Later: the navigation starts once the host is back in its loop.
  later([state = state_, address = std::wstring(uri)] {
    if (!state->closed) start_navigation(state, address, false);
  });
  return S_OK;
}

HRESULT WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  if (HRESULT state = guard("AddScriptToExecuteOnDocumentCreated"); FAILED(state)) return state;
  static int scripts = 0;
  const std::wstring id = L"script" + std::to_wstring(++scripts);
  record("AddScriptToExecuteOnDocumentCreated", Fields()
                                                    .text("on", name())
                                                    .wide("id", id.c_str())
                                                    .wide("script", script)
                                                    .boolean("handler", handler != nullptr));
  if (script == nullptr) return E_INVALIDARG;
  state_->scripts.push_back({id, script, false});
  // The script is ready for new documents only once its completion is delivered, noticeably
  // later: a host that navigates before then loses the race.
  later(
      [state = state_, id,
       held = std::make_shared<Held>(handler, "handler",
                                     "AddScriptToExecuteOnDocumentCreatedCompleted")] {
        for (auto& entry : state->scripts) {
          if (entry.id == id) entry.ready = true;
        }
        record("script-ready", Fields().text("on", state->view_name).wide("id", id.c_str()));
        if (*held && !state->closed) {
          // Recorded as it is delivered: what the handler does comes after it.
          record("AddScriptToExecuteOnDocumentCreatedCompleted",
                 Fields().text("on", state->view_name).wide("id", id.c_str()));
          held->as<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>()->Invoke(
              S_OK, id.c_str());
        }
        held->reset();
      },
      script_delay_ms());
  return S_OK;
}

HRESULT WebView::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
  if (HRESULT state = guard("RemoveScriptToExecuteOnDocumentCreated"); FAILED(state)) return state;
  record("RemoveScriptToExecuteOnDocumentCreated", Fields().text("on", name()).wide("id", id));
  auto& scripts = state_->scripts;
  scripts.erase(std::remove_if(scripts.begin(), scripts.end(),
                               [&](const auto& s) { return id && s.id == id; }),
                scripts.end());
  return S_OK;
}

HRESULT WebView::ExecuteScript(LPCWSTR script,
                               ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  if (HRESULT state = guard("ExecuteScript"); FAILED(state)) return state;
  record("ExecuteScript",
         Fields().text("on", name()).wide("script", script).boolean("handler", handler != nullptr));
  later([state = state_,
         held = std::make_shared<Held>(handler, "handler", "ExecuteScriptCompleted")] {
    if (*held && !state->closed)
      held->as<ICoreWebView2ExecuteScriptCompletedHandler>()->Invoke(S_OK, L"null");
    held->reset();
  });
  return S_OK;
}

HRESULT WebView::Reload() {
  if (HRESULT state = guard("Reload"); FAILED(state)) return state;
  record("Reload", Fields().text("on", name()));
  later([state = state_] {
    if (!state->closed) start_navigation(state, state->source, false);
  });
  return S_OK;
}

HRESULT WebView::Stop() {
  if (HRESULT state = guard("Stop"); FAILED(state)) return state;
  record("Stop", Fields().text("on", name()));
  return S_OK;
}

HRESULT WebView::PostWebMessageAsJson(LPCWSTR json) {
  if (HRESULT state = guard("PostWebMessageAsJson"); FAILED(state)) return state;
  Fields fields;
  fields.text("on", name()).wide("json", json);
  if (state_->message) fields.integer("during", *state_->message);
  record("PostWebMessageAsJson", fields);
  return json == nullptr ? E_INVALIDARG : S_OK;
}

HRESULT WebView::PostWebMessageAsString(LPCWSTR text) {
  if (HRESULT state = guard("PostWebMessageAsString"); FAILED(state)) return state;
  Fields fields;
  fields.text("on", name()).wide("text", text);
  if (state_->message) fields.integer("during", *state_->message);
  record("PostWebMessageAsString", fields);
  return S_OK;
}

HRESULT WebView::AddWebResourceRequestedFilter(LPCWSTR uri,
                                               COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  if (HRESULT state = guard("AddWebResourceRequestedFilter"); FAILED(state)) return state;
  record("AddWebResourceRequestedFilter",
         Fields().text("on", name()).wide("uri", uri).integer("context", context));
  if (uri == nullptr) return E_INVALIDARG;
  state_->filters.emplace_back(uri, context);
  return S_OK;
}

HRESULT WebView::RemoveWebResourceRequestedFilter(LPCWSTR uri,
                                                  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  if (HRESULT state = guard("RemoveWebResourceRequestedFilter"); FAILED(state)) return state;
  record("RemoveWebResourceRequestedFilter",
         Fields().text("on", name()).wide("uri", uri).integer("context", context));
  auto& filters = state_->filters;
  const auto found = std::find_if(filters.begin(), filters.end(), [&](const auto& f) {
    return uri && f.first == uri && f.second == context;
  });
  if (found == filters.end()) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  filters.erase(found);
  return S_OK;
}

HRESULT WebView::get_CanGoBack(BOOL* can) {
  if (HRESULT state = guard("get_CanGoBack"); FAILED(state)) return state;
  return give<BOOL>(FALSE, can);
}

HRESULT WebView::get_CanGoForward(BOOL* can) {
  if (HRESULT state = guard("get_CanGoForward"); FAILED(state)) return state;
  return give<BOOL>(FALSE, can);
}

HRESULT WebView::get_DocumentTitle(LPWSTR* title) {
  if (HRESULT state = guard("get_DocumentTitle"); FAILED(state)) return state;
  return co_text(L"Horalia", title);
}

HRESULT WebView::get_ContainsFullScreenElement(BOOL* contains) {
  if (HRESULT state = guard("get_ContainsFullScreenElement"); FAILED(state)) return state;
  record("get_ContainsFullScreenElement",
         Fields().text("on", name()).boolean("value", state_->full_screen));
  return give(state_->full_screen, contains);
}

// Controller -----------------------------------------------------------------------------------

Controller::Controller(Ref<Environment> environment, HWND parent)
    : Stub_ICoreWebView2Controller4("controller"), environment_(std::move(environment)) {
  static int views = 0;
  state_ = std::make_shared<ViewState>(name(), "view" + std::to_string(++views));
  events_ = &state_->controller_events;
  view_ = make<WebView>(state_);
  state_->view = view_.get();
  state_->controller = this;
  state_->parent = parent;
  // The default background the environment's processes started with, not what this process's
  // environment says now.
  if (const std::wstring& variable = environment_->background(); !variable.empty()) {
    const unsigned long argb = std::wcstoul(variable.c_str(), nullptr, 16);
    state_->background =
        COREWEBVIEW2_COLOR{static_cast<BYTE>(argb >> 24), static_cast<BYTE>(argb >> 16),
                           static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb)};
  }
  state_->child = make_view_window(parent, state_.get());
  last_view() = state_;
}

Controller::~Controller() {
  // The last reference gone without Close: the view ends as Close ends it.
  if (!state_->closed) end();
}

void Controller::end() {
  state_->closed = true;
  state_->controller_events.clear();
  state_->view_events.clear();
  for (auto& [label, frame] : state_->frames) frame->events.clear();
  state_->frames.clear();
  if (state_->child != nullptr) {
    // The view's window belongs to the runtime's processes: it goes after Close has returned.
    HWND child = std::exchange(state_->child, nullptr);
    SetWindowLongPtrW(child, GWLP_USERDATA, 0);
    later([child] { DestroyWindow(child); });
  }
  state_->view = nullptr;
  state_->controller = nullptr;
  state_->settings = nullptr;
  if (view_) view_->drop_settings();
  view_.reset();
}

HRESULT Controller::get_IsVisible(BOOL* visible) {
  if (HRESULT state = guard("get_IsVisible"); FAILED(state)) return state;
  return give<BOOL>(state_->visible, visible);
}

HRESULT Controller::put_IsVisible(BOOL visible) {
  if (HRESULT state = guard("put_IsVisible"); FAILED(state)) return state;
  record("put_IsVisible", Fields().text("on", name()).boolean("value", visible));
  state_->visible = visible != FALSE;
  if (state_->child) ShowWindow(state_->child, visible ? SW_SHOWNA : SW_HIDE);
  return S_OK;
}

HRESULT Controller::get_Bounds(RECT* bounds) {
  if (HRESULT state = guard("get_Bounds"); FAILED(state)) return state;
  return give(state_->bounds, bounds);
}

HRESULT Controller::put_Bounds(RECT bounds) {
  if (HRESULT state = guard("put_Bounds"); FAILED(state)) return state;
  record("put_Bounds", rect_fields(name().c_str(), bounds));
  state_->bounds = bounds;
  if (state_->child) {
    SetWindowPos(state_->child, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return S_OK;
}

HRESULT Controller::get_ZoomFactor(double* zoom) {
  if (HRESULT state = guard("get_ZoomFactor"); FAILED(state)) return state;
  return give(state_->zoom, zoom);
}

HRESULT Controller::put_ZoomFactor(double zoom) {
  if (HRESULT state = guard("put_ZoomFactor"); FAILED(state)) return state;
  record("put_ZoomFactor", Fields().text("on", name()).number("value", zoom));
  if (!(zoom > 0)) return E_INVALIDARG;
  change_zoom(state_, zoom, "host");
  return S_OK;
}

HRESULT Controller::SetBoundsAndZoomFactor(RECT bounds, double zoom) {
  if (HRESULT state = guard("SetBoundsAndZoomFactor"); FAILED(state)) return state;
  record("SetBoundsAndZoomFactor", rect_fields(name().c_str(), bounds).number("zoom", zoom));
  state_->bounds = bounds;
  change_zoom(state_, zoom, "host");
  return S_OK;
}

HRESULT Controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  if (HRESULT state = guard("MoveFocus"); FAILED(state)) return state;
  record("MoveFocus", Fields().text("on", name()).integer("reason", reason));
  if (state_->child) SetFocus(state_->child);
  return S_OK;
}

HRESULT Controller::get_ParentWindow(HWND* parent) {
  if (HRESULT state = guard("get_ParentWindow"); FAILED(state)) return state;
  return give(state_->parent, parent);
}

HRESULT Controller::put_ParentWindow(HWND parent) {
  if (HRESULT state = guard("put_ParentWindow"); FAILED(state)) return state;
  record("put_ParentWindow", Fields().text("on", name()));
  state_->parent = parent;
  if (state_->child) SetParent(state_->child, parent);
  return S_OK;
}

HRESULT Controller::NotifyParentWindowPositionChanged() {
  if (HRESULT state = guard("NotifyParentWindowPositionChanged"); FAILED(state)) return state;
  RECT frame{};
  if (state_->parent) GetWindowRect(state_->parent, &frame);
  record("NotifyParentWindowPositionChanged", rect_fields(name().c_str(), frame));
  return S_OK;
}

HRESULT Controller::Close() {
  if (HRESULT state = guard("Close"); FAILED(state)) return state;
  record("Close", Fields().text("on", name()));
  end();
  return S_OK;
}

HRESULT Controller::get_CoreWebView2(ICoreWebView2** view) {
  if (HRESULT state = guard("get_CoreWebView2"); FAILED(state)) return state;
  return view_.copy_to(view);
}

HRESULT Controller::get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) {
  if (HRESULT state = guard("get_DefaultBackgroundColor"); FAILED(state)) return state;
  return give(state_->background, color);
}

HRESULT Controller::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) {
  if (HRESULT state = guard("put_DefaultBackgroundColor"); FAILED(state)) return state;
  char text[16];
  std::snprintf(text, sizeof(text), "%02x%02x%02x%02x", color.A, color.R, color.G, color.B);
  record("put_DefaultBackgroundColor", Fields().text("on", name()).text("argb", text));
  // The reference: only opaque or fully transparent colours.
  if (color.A != 0 && color.A != 255) return E_INVALIDARG;
  state_->background = color;
  if (state_->child) InvalidateRect(state_->child, nullptr, TRUE);
  return S_OK;
}

// Environment ----------------------------------------------------------------------------------

Environment::Environment(Held options, std::vector<Held> schemes, std::wstring background)
    : Stub_ICoreWebView2Environment14("environment"),
      events_table_(name()),
      schemes_(std::move(schemes)),
      options_(std::move(options)),
      background_(std::move(background)) {
  events_ = &events_table_;
}

HRESULT Environment::CreateCoreWebView2Controller(
    HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  record("CreateCoreWebView2Controller",
         Fields().text("on", name()).boolean("parent", IsWindow(parent) != FALSE));
  if (handler == nullptr) return E_POINTER;
  if (!IsWindow(parent)) return E_INVALIDARG;
  AddRef();
  later(
      [self = Ref<Environment>::adopt(this), parent,
       held = std::make_shared<Held>(handler, "handler", "CreateCoreWebView2ControllerCompleted")] {
        auto* completed = held->as<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>();
        HRESULT failure = S_OK;
        if (!controller_failures().empty()) {
          failure = controller_failures().front();
          controller_failures().pop_front();
        }
        if (FAILED(failure) || !IsWindow(parent)) {
          if (SUCCEEDED(failure)) failure = E_ABORT;
          record("controller-failed", Fields().text("on", self->name()).hresult("result", failure));
          completed->Invoke(failure, nullptr);
        } else {
          auto controller = make<Controller>(self, parent);
          record("controller-created", Fields()
                                           .text("on", self->name())
                                           .text("controller", controller->name())
                                           .text("view", controller->state()->view_name));
          completed->Invoke(S_OK, controller.get());
        }
        held->reset();
      });
  return S_OK;
}

HRESULT Environment::CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                               LPCWSTR headers,
                                               ICoreWebView2WebResourceResponse** response) {
  record("CreateWebResourceResponse", Fields()
                                          .text("on", name())
                                          .boolean("content", content != nullptr)
                                          .integer("status", status)
                                          .wide("reason", reason)
                                          .wide("headers", headers));
  if (response == nullptr) return E_POINTER;
  *response = new Response(content, status, reason ? reason : L"", headers);
  return S_OK;
}

HRESULT Environment::get_BrowserVersionString(LPWSTR* version) {
  return co_text(L"131.0.2903.40", version);
}

}  // namespace recording
