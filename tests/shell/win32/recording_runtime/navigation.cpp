// What the runtime does on its own: navigations and their events, documents, resource requests,
// the keys the view receives and its zoom.

#include <cmath>
#include <iterator>

#include "loop.hpp"
#include "view.hpp"

namespace recording {

// "horalia://*" style filters: '*' stands for any run of characters.
bool wildcard_match(const wchar_t* pattern, const wchar_t* text) {
  if (*pattern == 0) return *text == 0;
  if (*pattern == L'*') {
    return wildcard_match(pattern + 1, text) || (*text != 0 && wildcard_match(pattern, text + 1));
  }
  return *text != 0 && towlower(*pattern) == towlower(*text) &&
         wildcard_match(pattern + 1, text + 1);
}

namespace {

bool filtered(const ViewState& state, const std::wstring& uri,
              COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  for (const auto& [pattern, kind] : state.filters) {
    if ((kind == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || kind == context) &&
        wildcard_match(pattern.c_str(), uri.c_str())) {
      return true;
    }
  }
  return false;
}

void complete_navigation(const std::shared_ptr<ViewState>& state, UINT64 id, bool success,
                         COREWEBVIEW2_WEB_ERROR_STATUS status) {
  if (state->closed) return;
  auto args = make<NavigationCompletedArgs>(success, status, id, success ? 200 : 0);
  record("NavigationCompleted", Fields()
                                    .text("on", state->view_name)
                                    .integer("navigation", static_cast<std::int64_t>(id))
                                    .boolean("success", success)
                                    .integer("status", status));
  state->view_events.raise<ICoreWebView2NavigationCompletedEventHandler>(
      "NavigationCompleted",
      [&](auto* handler) { return handler->Invoke(state->view, args.get()); });
}

// The runtime's own zoom steps, which its keys and wheel take.
constexpr double kRuntimeZoomSteps[] = {0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                        1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};

double runtime_zoom_step(double current, bool up) {
  if (up) {
    for (double step : kRuntimeZoomSteps) {
      if (step > current + 0.001) return step;
    }
    return std::end(kRuntimeZoomSteps)[-1];
  }
  for (auto step = std::rbegin(kRuntimeZoomSteps); step != std::rend(kRuntimeZoomSteps); ++step) {
    if (*step < current - 0.001) return *step;
  }
  return kRuntimeZoomSteps[0];
}

}  // namespace

void request_resource(const std::shared_ptr<ViewState>& state, const std::wstring& uri,
                      COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, std::function<void()> then) {
  if (state->closed) return;
  if (!filtered(*state, uri, context)) {
    record("request-unfiltered", Fields().text("on", state->view_name).wide("uri", uri.c_str()));
    if (then) then();
    return;
  }
  auto args = make<WebResourceRequestedArgs>(uri, context);
  state->view_events.raise<ICoreWebView2WebResourceRequestedEventHandler>(
      "WebResourceRequested",
      [&](auto* handler) { return handler->Invoke(state->view, args.get()); });
  // What was served is read once the handlers are done, deferred or not, as the runtime reads
  // it; the args, and with them the response and its stream, go after.
  auto* raw = args.get();
  raw->after_handlers([state, uri, args, then = std::move(then)]() mutable {
    Fields fields;
    if (Response* response = args->response()) {
      fields = response->describe();
    } else {
      fields.boolean("responded", args->has_response());
    }
    fields.text("on", state->view_name).wide("uri", uri.c_str());
    record("served", fields);
    // Later, so that the args go once nothing of this call is on the stack.
    later([args = std::move(args)]() mutable { args.reset(); });
    if (then) then();
  });
}

void new_document(const std::shared_ptr<ViewState>& state, const char* why) {
  std::string scripts = "[";
  for (const auto& script : state->scripts) {
    if (!script.ready) continue;
    if (scripts.size() > 1) scripts += ",";
    scripts += quote_wide(script.id.c_str());
  }
  record("document", Fields()
                         .text("on", state->view_name)
                         .wide("uri", state->source.c_str())
                         .text("why", why)
                         .raw("scripts", scripts + "]"));
}

void start_navigation(const std::shared_ptr<ViewState>& state, std::wstring uri, bool user) {
  if (state->closed) return;
  const UINT64 id = ++state->navigations;
  auto args = make<NavigationStartingArgs>(uri, user, id);
  state->view_events.raise<ICoreWebView2NavigationStartingEventHandler>(
      "NavigationStarting",
      [&](auto* handler) { return handler->Invoke(state->view, args.get()); });
  record("navigation-starting", Fields()
                                    .text("on", state->view_name)
                                    .wide("uri", uri.c_str())
                                    .integer("navigation", static_cast<std::int64_t>(id))
                                    .boolean("user", user)
                                    .boolean("cancelled", args->cancelled()));
  if (state->closed) return;
  if (args->cancelled()) {
    complete_navigation(state, id, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
    return;
  }
  if (state->navigations_to_stop > 0) {
    // The document being left stops it (window.stop()): nothing commits.
    --state->navigations_to_stop;
    record(
        "navigation-stopped",
        Fields().text("on", state->view_name).integer("navigation", static_cast<std::int64_t>(id)));
    complete_navigation(state, id, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
    return;
  }
  const bool script_address = uri.rfind(L"javascript:", 0) == 0;
  auto commit = [state, uri, id, script_address] {
    if (state->closed) return;
    if (!script_address) {
      state->source = uri;
      auto changed = make<SourceChangedArgs>();
      state->view_events.raise<ICoreWebView2SourceChangedEventHandler>(
          "SourceChanged",
          [&](auto* handler) { return handler->Invoke(state->view, changed.get()); });
    }
    auto loading = make<ContentLoadingArgs>(id);
    state->view_events.raise<ICoreWebView2ContentLoadingEventHandler>(
        "ContentLoading",
        [&](auto* handler) { return handler->Invoke(state->view, loading.get()); });
    state->view_events.raise<ICoreWebView2HistoryChangedEventHandler>(
        "HistoryChanged", [&](auto* handler) { return handler->Invoke(state->view, nullptr); });
    new_document(state, script_address ? "script-address" : "navigation");
    auto loaded = make<DomContentLoadedArgs>(id);
    state->view_events.raise<ICoreWebView2DOMContentLoadedEventHandler>(
        "DOMContentLoaded",
        [&](auto* handler) { return handler->Invoke(state->view, loaded.get()); });
    complete_navigation(state, id, true, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
  };
  if (script_address) {
    commit();
    return;
  }
  request_resource(state, uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT, commit);
}

void change_zoom(const std::shared_ptr<ViewState>& state, double zoom, const char* why) {
  if (std::fabs(zoom - state->zoom) < 1e-9) return;
  state->zoom = zoom;
  record("zoom", Fields().text("on", state->view_name).number("value", zoom).text("why", why));
  // Raised from the loop: a handler that sets the factor again is not called inside itself.
  later([state] {
    if (state->closed || state->controller == nullptr) return;
    state->controller_events.raise<ICoreWebView2ZoomFactorChangedEventHandler>(
        "ZoomFactorChanged", [&](auto* handler) {
          return handler->Invoke(static_cast<ICoreWebView2Controller*>(state->controller), nullptr);
        });
  });
}

void key_event(const std::shared_ptr<ViewState>& state, COREWEBVIEW2_KEY_EVENT_KIND kind, UINT key,
               INT lparam) {
  if (state->closed) return;
  auto args = make<AcceleratorKeyArgs>(kind, key, lparam);
  state->controller_events.raise<ICoreWebView2AcceleratorKeyPressedEventHandler>(
      "AcceleratorKeyPressed", [&](auto* handler) {
        return handler->Invoke(static_cast<ICoreWebView2Controller*>(state->controller),
                               args.get());
      });
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool down = kind == COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN ||
                    kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN;
  record("accelerator-key", Fields()
                                .text("on", state->view_name)
                                .integer("key", key)
                                .integer("kind", kind)
                                .boolean("ctrl", ctrl)
                                .boolean("handled", args->handled()));
  if (state->closed || args->handled() || !down || !ctrl || state->settings == nullptr) return;
  // The runtime's own keys: on only with the browser's accelerator keys, and the zoom keys also
  // with zoom control.
  const bool browser_keys =
      state->settings->flag("AreBrowserAcceleratorKeysEnabled") && args->browser_key();
  if (!browser_keys) return;
  if (key == 'P') {
    record("print-preview", Fields().text("on", state->view_name).text("why", "Ctrl+P"));
    return;
  }
  if (!state->settings->flag("IsZoomControlEnabled")) return;
  if (key == VK_OEM_PLUS || key == VK_ADD)
    change_zoom(state, runtime_zoom_step(state->zoom, true), "key");
  if (key == VK_OEM_MINUS || key == VK_SUBTRACT)
    change_zoom(state, runtime_zoom_step(state->zoom, false), "key");
  if (key == '0' || key == VK_NUMPAD0) change_zoom(state, 1.0, "key");
}

}  // namespace recording
