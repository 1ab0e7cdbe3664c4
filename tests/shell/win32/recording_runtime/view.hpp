#pragma once

// The runtime's environment, controller, web view, settings and frames. A controller and its
// web view, settings and frames share one ViewState; Close ends it, and every call after that
// fails with ERROR_INVALID_STATE.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "event_args.hpp"
#include "object.hpp"
#include "stubs.hpp"

namespace recording {

class WebView;
class Controller;
class Settings;
class Frame;

struct ViewState {
  ViewState(const std::string& controller_name, const std::string& view_name)
      : controller_events(controller_name), view_events(view_name), view_name(view_name) {}

  Events controller_events;
  Events view_events;
  std::string view_name;
  // Valid until closed.
  WebView* view = nullptr;
  Controller* controller = nullptr;
  Settings* settings = nullptr;
  HWND parent = nullptr;
  HWND child = nullptr;  // the view's own window inside the parent

  bool closed = false;
  bool visible = false;
  RECT bounds{};
  double zoom = 1.0;
  COREWEBVIEW2_COLOR background{255, 255, 255, 255};
  BOOL full_screen = FALSE;

  struct Script {
    std::wstring id;
    std::wstring text;
    bool ready = false;  // only once its completion is delivered does it run in new documents
  };
  std::vector<Script> scripts;
  std::vector<std::pair<std::wstring, COREWEBVIEW2_WEB_RESOURCE_CONTEXT>> filters;
  std::wstring source = L"about:blank";
  UINT64 navigations = 0;
  // The next navigations the document stops (window.stop() in the page that is being left).
  int navigations_to_stop = 0;
  std::map<std::string, Ref<Frame>> frames;
  // The instruction whose web message the handlers are answering, if any.
  std::optional<std::int64_t> message;
};

// The view an instruction is about: the last one made that is not closed.
std::shared_ptr<ViewState> current_view();

class Settings final : public Stub_ICoreWebView2Settings9 {
 public:
  explicit Settings(std::shared_ptr<ViewState> state);
  bool flag(const std::string& property) const;
  HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* agent) override;
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR agent) override;

 protected:
  bool closed() const override { return state_->closed; }
  HRESULT get_flag(const char* iface, const char* property, BOOL* value) override;
  HRESULT put_flag(const char* iface, const char* property, BOOL value) override;

 private:
  std::shared_ptr<ViewState> state_;
  std::map<std::string, BOOL> flags_;
  std::wstring user_agent_ = L"Mozilla/5.0 (Windows NT 10.0; Win64; x64) Recording/1.0";
};

class Frame final : public Stub_ICoreWebView2Frame6 {
 public:
  Frame(std::shared_ptr<ViewState> state, std::string label, std::wstring uri, UINT32 id);
  Events events;
  const std::string label;
  std::wstring uri;
  bool destroyed = false;

  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* name) override;
  HRESULT STDMETHODCALLTYPE IsDestroyed(BOOL* destroyed) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE get_FrameId(UINT32* id) override;

 protected:
  bool closed() const override { return state_->closed; }

 private:
  std::shared_ptr<ViewState> state_;
  UINT32 id_;
};

class WebView final : public Stub_ICoreWebView2_27 {
 public:
  explicit WebView(std::shared_ptr<ViewState> state);
  void drop_settings() { settings_.reset(); }

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override;
  HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE
  RemoveWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* can) override;
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* can) override;
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override;
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* contains) override;

 protected:
  bool closed() const override { return state_->closed; }

 private:
  std::shared_ptr<ViewState> state_;
  Ref<Settings> settings_;
};

class Environment;

class Controller final : public Stub_ICoreWebView2Controller4 {
 public:
  Controller(Ref<Environment> environment, HWND parent);
  ~Controller() override;
  const std::shared_ptr<ViewState>& state() const { return state_; }

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoom) override;
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom) override;
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoom) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override;
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override;
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) override;
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) override;

 protected:
  bool closed() const override { return state_->closed; }

 private:
  void end();
  Ref<Environment> environment_;
  std::shared_ptr<ViewState> state_;
  Ref<WebView> view_;
};

class Environment final : public Stub_ICoreWebView2Environment14 {
 public:
  // `background`: the default background the runtime read as it started, hexadecimal ARGB.
  Environment(Held options, std::vector<Held> schemes, std::wstring background);
  const std::wstring& background() const { return background_; }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override;

 private:
  Events events_table_;
  // Let go in this order at the end: the options first, then what they registered, so that a
  // registration the options still hold is not counted as the adapter's.
  std::vector<Held> schemes_;
  Held options_;
  std::wstring background_;
};

// What the runtime does once the view is told to go somewhere, or the page goes there itself.
void start_navigation(const std::shared_ptr<ViewState>& state, std::wstring uri, bool user);
// A document replaced without a navigation (a javascript: address's result).
void new_document(const std::shared_ptr<ViewState>& state, const char* why);
// Raises WebResourceRequested for `uri` if a filter takes it, records what was served, then
// runs `then`.
void request_resource(const std::shared_ptr<ViewState>& state, const std::wstring& uri,
                      COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, std::function<void()> then);
// A key reaching the view's window; the runtime's own accelerators act unless handled.
void key_event(const std::shared_ptr<ViewState>& state, COREWEBVIEW2_KEY_EVENT_KIND kind, UINT key,
               INT lparam);
// The zoom factor changes (the runtime's own zoom, or the host's put_ZoomFactor).
void change_zoom(const std::shared_ptr<ViewState>& state, double zoom, const char* why);

// The HRESULTs the next controller creations fail with (the test's list).
void fail_next_controller(HRESULT result);

}  // namespace recording
