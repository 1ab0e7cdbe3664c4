#pragma once

// The seam between the Win32 window and the web engine inside it. The window holds everything the
// shell decides (what is served, who is answered, where the page may go, what a failure does);
// an engine only translates these calls and reports into its own API: webview2_engine.cpp for the
// system web view, a stand-in in the tests.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace horalia::shell::win32 {

// Everything an engine is created with; fixed before the first page loads.
struct EngineOptions {
  // The profile folder handed to the runtime; none: the runtime's own default.
  std::optional<std::string> user_data_folder;
  // The application's own scheme ("horalia"), registered as secure with a host part, and the
  // origin under it ("horalia://localhost") whose requests the window answers.
  std::string scheme;
  std::string origin;
  // Runs in every new document before the document's own scripts.
  std::string document_script;
  // Painted before the first frame of the page, 0xRRGGBB; with `transparent`, nothing is.
  std::uint32_t background_rgb = 0;
  bool transparent = false;
  // None: the engine's own user agent, and no extra start arguments.
  std::optional<std::string> user_agent;
  std::optional<std::string> extra_arguments;
};

struct PageMessage {
  std::string text;    // as the page posted it
  std::string source;  // the sending document's address, as the engine reports it
  bool top_frame = true;
  // The local paths of the files that came with a drop notice (kDropNoticeStart).
  std::vector<std::string> files;
};

struct ServedResource {
  int status = 404;
  std::string reason = "Not Found";
  std::string content_type;  // empty: no Content-Type header
  std::vector<std::uint8_t> body;
};

// The page's script dialogs: alert, confirm, prompt and the question before leaving a page.
enum class ScriptDialog { alert, confirm, prompt, leave_page };

// What a page may ask the engine to allow. Writing to the clipboard is not among them: the
// engine lets a page do that in answer to a click without asking.
enum class PagePermission { clipboard_read, other };

enum class ProcessEnd {
  page,    // the page's renderer ended: the same engine can load the page again
  engine,  // the engine's own process ended: this engine is gone and must be made anew
};

// A key pressed while the view has the focus, before the page gets it.
struct KeyPress {
  unsigned virtual_key = 0;  // VK_*
  bool control = false;      // held as the key went down
  bool alt = false;
};

// The window, as the engine reports to it. Every call arrives on the window's thread, from its
// message loop.
class EngineClient {
 public:
  virtual ~EngineClient() = default;
  // The engine exists and may navigate; its view fills the bounds last set.
  virtual void engine_ready() = 0;
  // The engine could not be made; `diagnostic` says why. Fatal at start-up.
  virtual void engine_failed(const std::string& diagnostic) = 0;
  // A document posted a message; the answer, JSON text, goes back to that sender.
  virtual std::string message_received(const PageMessage& message) = 0;
  // A request under the application's scheme.
  virtual ServedResource resource_requested(std::string_view address) = 0;
  // Whether a navigation of the top frame or of a frame inside it may go ahead.
  virtual bool navigation_starting(std::string_view address, bool top_frame) = 0;
  // A dialog the page opens; none is ever shown. Whether it is answered as accepted (OK, leave).
  virtual bool script_dialog_accepted(ScriptDialog dialog) = 0;
  // Whether what the page asks for is granted; the engine asks nobody else.
  virtual bool permission_granted(PagePermission permission) = 0;
  virtual void process_ended(ProcessEnd end) = 0;
  // The page's renderer does not answer; repeated every few seconds while that lasts. Nothing
  // has ended.
  virtual void page_unresponsive() = 0;
  // The top frame's latest navigation that navigation_starting let through is over: its
  // document loaded, or not (stopped by the page, cancelled by a newer one, failed).
  virtual void top_navigation_completed(bool succeeded) = 0;
  // Whether the window takes `key` for itself; a key taken never reaches the page.
  virtual bool key_pressed(const KeyPress& key) = 0;
  // The view's zoom factor changed: by set_zoom, or by the engine's own zooming (Ctrl+wheel).
  virtual void zoom_changed(double factor) = 0;
};

// One web view inside one window. New windows, downloads, sign-in prompts, developer tools, the
// browser's own accelerator keys and context menu and the status bar are refused or off in every
// engine; the rest, script dialogs and permissions included, comes through EngineClient.
class Engine {
 public:
  virtual ~Engine() = default;
  // Starts making the view as a child of `parent`. The outcome arrives later, through the message
  // loop, as engine_ready or engine_failed; `client` outlives the engine.
  virtual void create(HWND parent, const EngineOptions& options, EngineClient& client) = 0;
  // The view's rectangle in the parent's client area, physical pixels.
  virtual void set_bounds(const RECT& bounds) = 0;
  virtual void navigate(const std::string& address) = 0;
  // Hands JSON text to the top frame's document as a message event.
  virtual void post_to_page(const std::string& json) = 0;
  virtual void focus() = 0;
  // The page's zoom factor, 1 for none.
  virtual void set_zoom(double factor) = 0;
  // The window moved on the screen; the engine's own popups follow it.
  virtual void parent_moved() = 0;
  // Hidden while the window is minimised, so that the engine can rest.
  virtual void set_visible(bool visible) = 0;
  // Ends the view and its processes; nothing is reported after it.
  virtual void close() = 0;
};

// The engine's runtime for the whole process.
class EngineRuntime {
 public:
  virtual ~EngineRuntime() = default;
  // Whether engines can be made at all here: an error text when the runtime or its loader is
  // missing or broken.
  virtual std::optional<std::string> check() = 0;
  virtual std::unique_ptr<Engine> make_engine() = 0;
};

}  // namespace horalia::shell::win32
