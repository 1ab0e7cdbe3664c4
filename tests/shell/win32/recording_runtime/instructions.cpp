// The test's instructions, one JSON object a line: what the page, the user or the runtime's
// processes do next. Each runs on the window thread and is followed by a "done" record with the
// instruction's "id". Texts may be given as "<key>16", hexadecimal UTF-16 units, to carry what
// is not valid Unicode.
//
//   post {text | json, source?, frame?}   a web message from the top document or a frame
//   navigate {uri, frame?, user?}         a navigation the page starts
//   request {uri, context?}               a resource the page asks for; "served" records it
//   document {}                           the document replaced with no navigation
//   stop-navigations {count}              the next navigations are stopped before they commit
//   frame {frame, uri} / frame-destroyed {frame}
//   new-window, permission {kind}, dialog {kind}, download, basic-auth {uri}
//   process-failed {kind}                 e.g. render-exited, render-unresponsive, browser-exited
//   full-screen {on}, key {key, ctrl?, shift?, kind?}, wheel-zoom {factor}
//   window {x, y | show: minimize|restore|maximize | close: true}
//   fail-controller {result}              the next controller creation fails with that HRESULT
//   census {}                             what is alive and what the runtime holds

#include <map>

#include <rapidjson/document.h>

#include "loop.hpp"
#include "view.hpp"

namespace recording {
namespace {

using Json = rapidjson::Document;

std::string text_of(const Json& json, const char* key, std::string fallback = {}) {
  if (!json.HasMember(key) || !json[key].IsString()) return fallback;
  return {json[key].GetString(), json[key].GetStringLength()};
}

// `key`, or `key16` as hexadecimal UTF-16 units (four digits each) for texts that are not valid
// Unicode, lone surrogates included.
std::wstring wide_of(const Json& json, const char* key, std::wstring fallback = {}) {
  const std::string units = text_of(json, (std::string(key) + "16").c_str());
  if (!units.empty()) {
    std::wstring text;
    for (std::size_t i = 0; i + 4 <= units.size(); i += 4) {
      text += static_cast<wchar_t>(std::stoul(units.substr(i, 4), nullptr, 16));
    }
    return text;
  }
  if (!json.HasMember(key) || !json[key].IsString()) return fallback;
  return to_wide(text_of(json, key));
}

bool flag_of(const Json& json, const char* key, bool fallback = false) {
  return json.HasMember(key) && json[key].IsBool() ? json[key].GetBool() : fallback;
}

std::int64_t integer_of(const Json& json, const char* key, std::int64_t fallback = 0) {
  return json.HasMember(key) && json[key].IsInt64() ? json[key].GetInt64() : fallback;
}

template <typename Enum>
std::optional<Enum> named(const std::map<std::string, Enum>& names, const std::string& name) {
  const auto found = names.find(name);
  if (found == names.end()) return std::nullopt;
  return found->second;
}

const std::map<std::string, COREWEBVIEW2_PERMISSION_KIND> kPermissions = {
    {"unknown", COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION},
    {"microphone", COREWEBVIEW2_PERMISSION_KIND_MICROPHONE},
    {"camera", COREWEBVIEW2_PERMISSION_KIND_CAMERA},
    {"geolocation", COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION},
    {"notifications", COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS},
    {"other-sensors", COREWEBVIEW2_PERMISSION_KIND_OTHER_SENSORS},
    {"clipboard-read", COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ},
    {"multiple-automatic-downloads", COREWEBVIEW2_PERMISSION_KIND_MULTIPLE_AUTOMATIC_DOWNLOADS},
    {"file-read-write", COREWEBVIEW2_PERMISSION_KIND_FILE_READ_WRITE},
    {"autoplay", COREWEBVIEW2_PERMISSION_KIND_AUTOPLAY},
    {"local-fonts", COREWEBVIEW2_PERMISSION_KIND_LOCAL_FONTS},
    {"midi-system-exclusive-messages", COREWEBVIEW2_PERMISSION_KIND_MIDI_SYSTEM_EXCLUSIVE_MESSAGES},
    {"window-management", COREWEBVIEW2_PERMISSION_KIND_WINDOW_MANAGEMENT},
};

const std::map<std::string, COREWEBVIEW2_SCRIPT_DIALOG_KIND> kDialogs = {
    {"alert", COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT},
    {"confirm", COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM},
    {"prompt", COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT},
    {"beforeunload", COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD},
};

const std::map<std::string, COREWEBVIEW2_PROCESS_FAILED_KIND> kProcessFailures = {
    {"browser-exited", COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED},
    {"render-exited", COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED},
    {"render-unresponsive", COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE},
    {"frame-render-exited", COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED},
    {"utility-exited", COREWEBVIEW2_PROCESS_FAILED_KIND_UTILITY_PROCESS_EXITED},
    {"sandbox-helper-exited", COREWEBVIEW2_PROCESS_FAILED_KIND_SANDBOX_HELPER_PROCESS_EXITED},
    {"gpu-exited", COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED},
    {"ppapi-plugin-exited", COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_PLUGIN_PROCESS_EXITED},
    {"ppapi-broker-exited", COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_BROKER_PROCESS_EXITED},
    {"unknown-exited", COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED},
};

const char* permission_state(COREWEBVIEW2_PERMISSION_STATE state) {
  switch (state) {
    case COREWEBVIEW2_PERMISSION_STATE_ALLOW:
      return "allow";
    case COREWEBVIEW2_PERMISSION_STATE_DENY:
      return "deny";
    default:
      return "default";
  }
}

Frame* frame_of(ViewState& state, const Json& json) {
  const std::string label = text_of(json, "frame");
  if (label.empty()) return nullptr;
  const auto found = state.frames.find(label);
  return found == state.frames.end() ? nullptr : found->second.get();
}

// Each instruction: false when it names nothing the runtime knows.
bool post(const std::shared_ptr<ViewState>& state, const Json& json, std::int64_t id) {
  Frame* frame = frame_of(*state, json);
  const std::wstring source = wide_of(json, "source", frame ? frame->uri : state->source);
  std::optional<std::wstring> text;
  std::wstring message_json;
  if (json.HasMember("json") && json["json"].IsString()) {
    message_json = wide_of(json, "json");
  } else {
    text = wide_of(json, "text");
    message_json = to_wide(quote_wide(text->c_str()));
  }
  if (state->settings != nullptr && !state->settings->flag("IsWebMessageEnabled")) {
    // The reference: with web messages off, nothing the page posts arrives.
    record("message-dropped", Fields().text("on", state->view_name));
    return true;
  }
  auto args = make<WebMessageArgs>(source, message_json, text);
  state->message = id;
  if (frame != nullptr) {
    frame->events.raise<ICoreWebView2FrameWebMessageReceivedEventHandler>(
        "WebMessageReceived", [&](auto* handler) { return handler->Invoke(frame, args.get()); });
  } else {
    state->view_events.raise<ICoreWebView2WebMessageReceivedEventHandler>(
        "WebMessageReceived",
        [&](auto* handler) { return handler->Invoke(state->view, args.get()); });
  }
  state->message.reset();
  return true;
}

bool navigate(const std::shared_ptr<ViewState>& state, const Json& json) {
  const std::wstring uri = wide_of(json, "uri");
  const bool user = flag_of(json, "user", true);
  Frame* frame = frame_of(*state, json);
  if (frame == nullptr) {
    start_navigation(state, uri, user);
    return true;
  }
  const UINT64 navigation = ++state->navigations;
  auto args = make<NavigationStartingArgs>(uri, user, navigation);
  frame->events.raise<ICoreWebView2FrameNavigationStartingEventHandler>(
      "NavigationStarting", [&](auto* handler) { return handler->Invoke(frame, args.get()); });
  state->view_events.raise<ICoreWebView2NavigationStartingEventHandler>(
      "FrameNavigationStarting",
      [&](auto* handler) { return handler->Invoke(state->view, args.get()); });
  record("frame-navigation-starting", Fields()
                                          .text("on", frame->name())
                                          .text("frame", frame->label)
                                          .wide("uri", uri.c_str())
                                          .boolean("cancelled", args->cancelled()));
  if (!args->cancelled()) frame->uri = uri;
  return true;
}

bool make_frame(const std::shared_ptr<ViewState>& state, const Json& json) {
  static UINT32 frame_ids = 0;
  const std::string label = text_of(json, "frame", "frame");
  auto frame = make<Frame>(state, label, wide_of(json, "uri", state->source), ++frame_ids);
  state->frames[label] = frame;
  record("frame-created", Fields().text("on", frame->name()).text("frame", label));
  class FrameCreatedArgs final : public Stub_ICoreWebView2FrameCreatedEventArgs {
   public:
    explicit FrameCreatedArgs(Ref<Frame> frame)
        : Stub_ICoreWebView2FrameCreatedEventArgs("frame-created-args"), frame_(std::move(frame)) {}
    HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame** frame) override {
      return frame_.copy_to(frame);
    }

   private:
    Ref<Frame> frame_;
  };
  auto args = make<FrameCreatedArgs>(frame);
  state->view_events.raise<ICoreWebView2FrameCreatedEventHandler>(
      "FrameCreated", [&](auto* handler) { return handler->Invoke(state->view, args.get()); });
  return true;
}

bool end_frame(const std::shared_ptr<ViewState>& state, const Json& json) {
  Frame* frame = frame_of(*state, json);
  if (frame == nullptr) return false;
  Ref<Frame> kept = state->frames[frame->label];
  frame->destroyed = true;
  frame->events.raise<ICoreWebView2FrameDestroyedEventHandler>(
      "Destroyed", [&](auto* handler) { return handler->Invoke(frame, nullptr); });
  frame->events.clear();
  state->frames.erase(frame->label);
  return true;
}

bool new_window(const std::shared_ptr<ViewState>& state, const Json& json) {
  auto args = make<NewWindowArgs>(wide_of(json, "uri"), flag_of(json, "user", true));
  state->view_events.raise<ICoreWebView2NewWindowRequestedEventHandler>(
      "NewWindowRequested",
      [&](auto* handler) { return handler->Invoke(state->view, args.get()); });
  args->after_handlers([state, args] {
    // Neither handled nor given a view: the runtime opens its own window.
    record("new-window", Fields()
                             .text("on", state->view_name)
                             .boolean("handled", args->handled())
                             .boolean("newWindow", args->has_new_window())
                             .boolean("opened", !args->handled() && !args->has_new_window()));
  });
  return true;
}

bool permission(const std::shared_ptr<ViewState>& state, const Json& json) {
  const std::string kind_name = text_of(json, "kind");
  const auto kind = named(kPermissions, kind_name);
  if (!kind) return false;
  Frame* frame = frame_of(*state, json);
  const std::wstring uri = wide_of(json, "uri", frame ? frame->uri : state->source);
  auto args = make<PermissionArgs>(uri, *kind, flag_of(json, "user", true));
  if (frame != nullptr) {
    frame->events.raise<ICoreWebView2FramePermissionRequestedEventHandler>(
        "PermissionRequested", [&](auto* handler) { return handler->Invoke(frame, args.get()); });
  }
  if (!args->handled()) {
    state->view_events.raise<ICoreWebView2PermissionRequestedEventHandler>(
        "PermissionRequested",
        [&](auto* handler) { return handler->Invoke(state->view, args.get()); });
  }
  args->after_handlers([state, args, kind_name] {
    // Left at the default, the runtime would ask the user.
    record("permission", Fields()
                             .text("on", state->view_name)
                             .text("kind", kind_name)
                             .text("state", permission_state(args->state())));
  });
  return true;
}

bool dialog(const std::shared_ptr<ViewState>& state, const Json& json) {
  const std::string kind_name = text_of(json, "kind");
  const auto kind = named(kDialogs, kind_name);
  if (!kind) return false;
  if (state->settings == nullptr || state->settings->flag("AreDefaultScriptDialogsEnabled")) {
    // The reference: with the runtime's own dialogs on, the event is not raised; the dialog shows.
    record("dialog",
           Fields().text("on", state->view_name).text("kind", kind_name).boolean("shown", true));
    return true;
  }
  auto args = make<ScriptDialogArgs>(state->source, *kind, wide_of(json, "message", L"?"));
  state->view_events.raise<ICoreWebView2ScriptDialogOpeningEventHandler>(
      "ScriptDialogOpening",
      [&](auto* handler) { return handler->Invoke(state->view, args.get()); });
  args->after_handlers([state, args, kind_name] {
    record("dialog", Fields()
                         .text("on", state->view_name)
                         .text("kind", kind_name)
                         .boolean("shown", false)
                         .boolean("accepted", args->accepted())
                         .wide("result", args->result().c_str()));
  });
  return true;
}

bool download(const std::shared_ptr<ViewState>& state, const Json& json) {
  auto args = make<DownloadArgs>(wide_of(json, "uri"));
  state->view_events.raise<ICoreWebView2DownloadStartingEventHandler>(
      "DownloadStarting", [&](auto* handler) { return handler->Invoke(state->view, args.get()); });
  args->after_handlers([state, args] {
    record("download", Fields()
                           .text("on", state->view_name)
                           .boolean("cancelled", args->cancelled())
                           .boolean("handled", args->handled()));
  });
  return true;
}

bool basic_auth(const std::shared_ptr<ViewState>& state, const Json& json) {
  auto args = make<BasicAuthArgs>(wide_of(json, "uri"));
  state->view_events.raise<ICoreWebView2BasicAuthenticationRequestedEventHandler>(
      "BasicAuthenticationRequested",
      [&](auto* handler) { return handler->Invoke(state->view, args.get()); });
  args->after_handlers([state, args] {
    // Neither cancelled nor answered: the runtime shows its sign-in dialog.
    record("basic-auth", Fields()
                             .text("on", state->view_name)
                             .boolean("cancelled", args->cancelled())
                             .wide("user", args->response().user.c_str()));
  });
  return true;
}

bool process_failed(const std::shared_ptr<ViewState>& state, const Json& json) {
  const std::string kind_name = text_of(json, "kind");
  const auto kind = named(kProcessFailures, kind_name);
  if (!kind) return false;
  const auto reason = *kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE
                          ? COREWEBVIEW2_PROCESS_FAILED_REASON_UNRESPONSIVE
                          : COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED;
  auto args =
      make<ProcessFailedArgs>(*kind, reason, static_cast<int>(integer_of(json, "exitCode", 1)));
  record("process-failed", Fields().text("on", state->view_name).text("kind", kind_name));
  state->view_events.raise<ICoreWebView2ProcessFailedEventHandler>(
      "ProcessFailed", [&](auto* handler) { return handler->Invoke(state->view, args.get()); });
  return true;
}

bool full_screen(const std::shared_ptr<ViewState>& state, const Json& json) {
  state->full_screen = flag_of(json, "on", true) ? TRUE : FALSE;
  state->view_events.raise<ICoreWebView2ContainsFullScreenElementChangedEventHandler>(
      "ContainsFullScreenElementChanged",
      [&](auto* handler) { return handler->Invoke(state->view, nullptr); });
  return true;
}

bool key(const std::shared_ptr<ViewState>& state, const Json& json) {
  const UINT virtual_key = static_cast<UINT>(integer_of(json, "key"));
  const std::string kind_name = text_of(json, "kind", "down");
  const auto kind =
      kind_name == "up" ? COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP : COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN;
  // The keyboard as the host reads it while the event runs: Ctrl held if asked.
  BYTE saved[256] = {};
  GetKeyboardState(saved);
  BYTE held[256];
  std::copy(std::begin(saved), std::end(saved), std::begin(held));
  if (flag_of(json, "ctrl")) {
    held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
  }
  if (flag_of(json, "shift")) held[VK_SHIFT] = held[VK_LSHIFT] = 0x80;
  SetKeyboardState(held);
  const UINT scan = MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC);
  INT lparam = 1 | static_cast<INT>(scan << 16);
  if (kind == COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP) lparam |= static_cast<INT>(0xC0000000u);
  key_event(state, kind, virtual_key, lparam);
  SetKeyboardState(saved);
  return true;
}

bool window(const std::shared_ptr<ViewState>& state, const Json& json) {
  const std::string show = text_of(json, "show");
  if (show == "minimize") ShowWindow(state->parent, SW_MINIMIZE);
  if (show == "restore") ShowWindow(state->parent, SW_RESTORE);
  if (show == "maximize") ShowWindow(state->parent, SW_MAXIMIZE);
  if (json.HasMember("x") && json.HasMember("y")) {
    SetWindowPos(state->parent, nullptr, static_cast<int>(integer_of(json, "x")),
                 static_cast<int>(integer_of(json, "y")), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (flag_of(json, "close")) PostMessageW(state->parent, WM_CLOSE, 0, 0);
  RECT frame{};
  GetWindowRect(state->parent, &frame);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  GetWindowPlacement(state->parent, &placement);
  record(
      "window",
      Fields()
          .integer("left", frame.left)
          .integer("top", frame.top)
          .integer("width", frame.right - frame.left)
          .integer("height", frame.bottom - frame.top)
          .integer("show", placement.showCmd)
          .integer("style", static_cast<std::int64_t>(GetWindowLongW(state->parent, GWL_STYLE))));
  return true;
}

}  // namespace

void run_instruction(const std::string& line) {
  Json json;
  json.Parse(line.c_str());
  if (json.HasParseError() || !json.IsObject()) {
    record("bad-instruction", Fields().text("line", line));
    return;
  }
  const std::string op = text_of(json, "op");
  const std::int64_t id = integer_of(json, "id");
  bool known = true;
  if (op == "census") {
    record("census", Fields().raw("alive", Object::census()).raw("held", Held::census()));
  } else if (op == "fail-controller") {
    fail_next_controller(
        static_cast<HRESULT>(std::strtoul(text_of(json, "result").c_str(), nullptr, 0)));
  } else if (auto state = current_view(); !state) {
    record("no-view", Fields().text("op", op));
    known = false;
  } else if (op == "post") {
    known = post(state, json, id);
  } else if (op == "navigate") {
    known = navigate(state, json);
  } else if (op == "request") {
    const std::wstring uri = wide_of(json, "uri");
    request_resource(state, uri,
                     static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(
                         integer_of(json, "context", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT)),
                     nullptr);
  } else if (op == "document") {
    new_document(state, "replaced");
  } else if (op == "stop-navigations") {
    state->navigations_to_stop = static_cast<int>(integer_of(json, "count", 1));
  } else if (op == "frame") {
    known = make_frame(state, json);
  } else if (op == "frame-destroyed") {
    known = end_frame(state, json);
  } else if (op == "new-window") {
    known = new_window(state, json);
  } else if (op == "permission") {
    known = permission(state, json);
  } else if (op == "dialog") {
    known = dialog(state, json);
  } else if (op == "download") {
    known = download(state, json);
  } else if (op == "basic-auth") {
    known = basic_auth(state, json);
  } else if (op == "process-failed") {
    known = process_failed(state, json);
  } else if (op == "full-screen") {
    known = full_screen(state, json);
  } else if (op == "key") {
    known = key(state, json);
  } else if (op == "wheel-zoom") {
    // Ctrl+wheel: the runtime's own zoom, when zoom control is on.
    double factor =
        json.HasMember("factor") && json["factor"].IsNumber() ? json["factor"].GetDouble() : 1.1;
    if (state->settings && state->settings->flag("IsZoomControlEnabled")) {
      change_zoom(state, factor, "wheel");
    } else {
      record("zoom-refused", Fields().text("on", state->view_name));
    }
  } else if (op == "window") {
    known = window(state, json);
  } else {
    known = false;
  }
  record("done", Fields().text("op", op).integer("id", id).boolean("known", known));
}

}  // namespace recording
