// The shell on GTK 3 + WebKitGTK 4.1.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/shell/bridge_router.hpp"
#include "host/shell/gtk/asset_scheme.hpp"
#include "host/shell/gtk/font_families.hpp"
#include "host/shell/gtk/profile_folders.hpp"
#include "host/shell/gtk/window.hpp"
#include "host/shell/shell.hpp"
#include "host/shell/shell_core.hpp"

namespace horalia::shell {
namespace {

std::optional<std::string> environment_value(const char* name) {
  const char* value = g_getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

UserEnvironment user_environment() {
  UserEnvironment environment{environment_value("XDG_DATA_HOME"),
                              environment_value("XDG_CACHE_HOME"), environment_value("HOME"),
                              std::nullopt};
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir) {
    environment.account_home = found->pw_dir;
  }
  return environment;
}

// Relative base folders are invalid under the base-directory rules. GLib, Mesa and the web
// engine's helper processes read the variables themselves and would resolve them against the
// working directory, so the process corrects them before any of those reads them.
void correct_base_variable(const char* name, const BaseFolder& base) {
  if (base.environment_agrees) return;
  if (base.path) {
    g_setenv(name, base.path->c_str(), TRUE);
  } else {
    g_unsetenv(name);
  }
}

// The web view's profile lives in the user's data and cache folders, in a folder named after the
// application identifier; never in the working directory. Where no folder can be handed to the
// engine, it keeps the profile in memory.
GObjectPtr<WebKitWebContext> make_web_context(const std::optional<ProfileFolders>& folders) {
  if (!folders) {
    GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new_ephemeral());
    return GObjectPtr<WebKitWebContext>(
        webkit_web_context_new_with_website_data_manager(data.get()));
  }
  g_mkdir_with_parents(folders->data.c_str(), 0700);
  GObjectPtr<WebKitWebsiteDataManager> data(WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", folders->data.c_str(),
                   "base-cache-directory", folders->cache.c_str(), nullptr)));
  return GObjectPtr<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(data.get()));
}

void cancel_download(WebKitWebContext*, WebKitDownload* download, gpointer) {
  webkit_download_cancel(download);
}

void set_default_icon(const OwnedIcon& icon) {
  GBytesPtr pixels(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(pixels.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                         icon.width, icon.height, icon.width * 4));
  gtk_window_set_default_icon(pixbuf.get());
}

class GtkApp final : public ShellCore<GtkShellWindow, GtkWindowOwner> {
 public:
  ~GtkApp() override { close_windows(); }  // before the web context

  std::optional<std::string> run(Context context) override {
    const Context& kept = keep_context(std::move(context));
    const std::string& identifier = kept.configuration.identifier;
    // The identifier is the X11 WM_CLASS and the Wayland app id, which the desktop entry names.
    {
      const UserEnvironment environment = user_environment();
      correct_base_variable("XDG_DATA_HOME", user_data_base(environment));
      correct_base_variable("XDG_CACHE_HOME", user_cache_base(environment));
    }
    const auto folders = profile_folders(user_environment(), identifier);
    // The engine hands the CSS system families (ui-sans-serif, system-ui) to fontconfig as plain
    // names, which most systems do not define: each lookup of the page's fonts then fails twice
    // before sans-serif, some 60 ms of the web process's start. Named for it, as the families
    // after them, every lookup finds the same font at once. Done before the toolkit starts: its
    // font map loads fontconfig in a thread of its own, which would load it a second time beside
    // this.
    if (folders) {
      if (auto fonts = write_system_family_config(folders->cache)) {
        set_engine_variable("FONTCONFIG_FILE", fonts->c_str());
      }
    }
    g_set_prgname(identifier.c_str());
    gdk_set_program_class(identifier.c_str());
    // Keep-above is honoured only on X11, so XWayland is preferred where there is one.
    gdk_set_allowed_backends("x11,*");
    // No arguments: the command line is not the toolkit's to read either.
    if (!gtk_init_check(nullptr, nullptr)) {
      return "no display can be opened (DISPLAY and WAYLAND_DISPLAY name none that answers)";
    }
    // Set again: initialising GDK derives a capitalised class from the program name.
    gdk_set_program_class(identifier.c_str());

    // One small form: the script engine's interpreter runs it without a noticeable delay, and
    // its just-in-time compiler would keep about 2.5 MB of code and data in the web process.
    // https://webkitgtk.org/reference/jsc-glib/stable/const.OPTIONS_USE_JIT.html
    set_engine_default("JSC_useJIT", "false");
    // Its heap is a few megabytes: one marking thread collects it as quickly as one per core,
    // whose extra threads mostly spin waiting for work; on eight cores that was a quarter of an
    // idle window's CPU.
    // https://webkitgtk.org/reference/jsc-glib/2.35.3/jsc-glib-4.0-JSCOptions.html
    set_engine_default("JSC_numberOfGCMarkers", "1");
    // The page is painted without compositing (window.cpp), and the DMA-BUF renderer serves only
    // composited pages; left on, this process still sets up GL and a buffer device at start to
    // see whether it could use it, about 50 ms of CPU before the first paint without a GPU.
    // The DMA-BUF renderer: https://bugs.webkit.org/show_bug.cgi?id=252988
    set_engine_default("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
    web_context_ = make_web_context(folders);
    // A single local page: no back/forward or page cache worth keeping.
    webkit_web_context_set_cache_model(web_context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    register_asset_scheme(web_context_.get(), kept.assets);
    g_signal_connect(web_context_.get(), "download-started", G_CALLBACK(cancel_download), nullptr);
    set_default_icon(kept.icon);

    if (auto error = check_windows_named()) return error;
    make_windows();
    for (auto& window : windows()) window->open();
    gtk_main();
    close_windows();
    return std::nullopt;
  }

  WebKitWebContext* web_context() const override { return web_context_.get(); }

  std::optional<std::string> open_address(const std::string& address) override {
    // GIO starts the default handler with the address as one argument: no shell in between.
    GObjectPtr<GdkAppLaunchContext> launch(
        gdk_display_get_app_launch_context(gdk_display_get_default()));
    // The handler (a browser, say) gets the user's environment, not this engine's settings.
    for (const auto& [name, user_value] : engine_variables_) {
      if (user_value) {
        g_app_launch_context_setenv(G_APP_LAUNCH_CONTEXT(launch.get()), name, user_value->c_str());
      } else {
        g_app_launch_context_unsetenv(G_APP_LAUNCH_CONTEXT(launch.get()), name);
      }
    }
    GError* raw_error = nullptr;
    if (g_app_info_launch_default_for_uri(address.c_str(), G_APP_LAUNCH_CONTEXT(launch.get()),
                                          &raw_error)) {
      return std::nullopt;
    }
    GErrorPtr error(raw_error);
    return error ? std::string(error->message) : std::string("no handler");
  }

 private:
  void quit_loop() override { gtk_main_quit(); }

  // The web engine's processes inherit the environment; a value the user set stays.
  void set_engine_default(const char* name, const char* value) {
    if (g_getenv(name) != nullptr) return;
    set_engine_variable(name, value);
  }

  // Sets a variable for the engine's processes, remembering the user's own value (if any) for
  // the programs this process starts.
  void set_engine_variable(const char* name, const char* value) {
    engine_variables_.emplace_back(name, environment_value(name));
    g_setenv(name, value, TRUE);
  }

  // Each variable set for the engine, with the value the user had given it.
  std::vector<std::pair<const char*, std::optional<std::string>>> engine_variables_;
  GObjectPtr<WebKitWebContext> web_context_;
};

}  // namespace

std::unique_ptr<App> create_app() { return std::make_unique<GtkApp>(); }

}  // namespace horalia::shell
