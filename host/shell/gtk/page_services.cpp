#include "host/shell/gtk/page_services.hpp"

#include <initializer_list>
#include <string_view>

namespace horalia::shell {
namespace {

// window.print(): no print dialog, whose "Print to File" would write files.
gboolean refuse_print(WebKitWebView*, WebKitPrintOperation*, gpointer) { return TRUE; }

// alert, confirm, prompt and the leave-page question: answered at once, as if dismissed; leaving
// is always allowed, so that nothing holds the window open.
gboolean answer_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
      break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
      break;
    default:
      break;
  }
  return TRUE;
}

gboolean refuse_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer) {
  webkit_file_chooser_request_cancel(request);
  return TRUE;
}

gboolean refuse_color_chooser(WebKitWebView*, WebKitColorChooserRequest* request, gpointer) {
  webkit_color_chooser_request_cancel(request);
  return TRUE;
}

// A frame of another server asking for a password would get the engine's own sign-in form.
gboolean refuse_authentication(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer) {
  webkit_authentication_request_cancel(request);
  return TRUE;
}

gboolean refuse_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}

gboolean refuse_notification(WebKitWebView*, WebKitNotification*, gpointer) { return TRUE; }

// Full screen is a window operation no page is granted. The page finds no full-screen call (the
// setting below); any route to it the engine keeps is handled here, and the window stays as it is.
gboolean refuse_fullscreen(WebKitWebView*, gpointer) { return TRUE; }

// The toolkit builds a select's menu on the host's thread in a time that grows with the square of
// its options: seconds for some thousands, over a minute for a hundred thousand, with no bridge
// call answered and no close acted on meanwhile. Longer menus are not shown (closed at once, the
// select keeps its value); the arrow keys still choose in a focused select.
constexpr guint kLongestOptionMenu = 1000;

gboolean bound_option_menu(WebKitWebView*, WebKitOptionMenu* menu, GdkEvent*, GdkRectangle*,
                           gpointer) {
  if (webkit_option_menu_get_n_items(menu) <= kLongestOptionMenu) return FALSE;
  webkit_option_menu_close(menu);
  return TRUE;
}

// The engine's features by name, where its settings have no call of their own.
void turn_off_features(WebKitSettings* settings, std::initializer_list<std::string_view> names) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    const char* identifier = webkit_feature_get_identifier(feature);
    for (std::string_view name : names) {
      if (identifier != nullptr && name == identifier) {
        webkit_settings_set_feature_enabled(settings, feature, FALSE);
      }
    }
  }
  webkit_feature_list_unref(features);
}

}  // namespace

void refuse_page_services(WebKitWebView* view) {
  g_signal_connect(view, "print", G_CALLBACK(refuse_print), nullptr);
  g_signal_connect(view, "script-dialog", G_CALLBACK(answer_script_dialog), nullptr);
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(refuse_file_chooser), nullptr);
  g_signal_connect(view, "run-color-chooser", G_CALLBACK(refuse_color_chooser), nullptr);
  g_signal_connect(view, "authenticate", G_CALLBACK(refuse_authentication), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(refuse_permission), nullptr);
  g_signal_connect(view, "show-notification", G_CALLBACK(refuse_notification), nullptr);
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(refuse_fullscreen), nullptr);
  g_signal_connect(view, "show-option-menu", G_CALLBACK(bound_option_menu), nullptr);
}

void turn_off_page_services(WebKitSettings* settings) {
  // Handling the engine's full-screen request keeps the window as it is, yet the page would still
  // take the whole view and believe itself full screen.
  webkit_settings_set_enable_fullscreen(settings, FALSE);
  // Asked for, the camera and microphone would be looked for, and the screen through the
  // desktop's portal, each writing the engine's diagnostics on the host's stderr before any
  // permission is asked; speech would open the sound device.
  webkit_settings_set_enable_media_stream(settings, FALSE);
  webkit_settings_set_enable_webrtc(settings, FALSE);
  webkit_settings_set_enable_encrypted_media(settings, FALSE);
  turn_off_features(settings, {"MediaDevices", "ScreenCapture", "MediaRecorder",
                               "SpeechSynthesisAPI", "SpeechRecognition"});
  // A datalist's suggestions are listed afresh by the toolkit on the host's thread at each key
  // press, seconds for a long list, and no handler can bound them as for a select's menu: fields
  // suggest nothing.
  turn_off_features(settings, {"DataListElement"});
}

}  // namespace horalia::shell
