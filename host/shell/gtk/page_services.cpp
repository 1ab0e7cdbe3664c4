#include "host/shell/gtk/page_services.hpp"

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

}  // namespace

void refuse_page_services(WebKitWebView* view) {
  g_signal_connect(view, "print", G_CALLBACK(refuse_print), nullptr);
  g_signal_connect(view, "script-dialog", G_CALLBACK(answer_script_dialog), nullptr);
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(refuse_file_chooser), nullptr);
  g_signal_connect(view, "run-color-chooser", G_CALLBACK(refuse_color_chooser), nullptr);
  g_signal_connect(view, "authenticate", G_CALLBACK(refuse_authentication), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(refuse_permission), nullptr);
  g_signal_connect(view, "show-notification", G_CALLBACK(refuse_notification), nullptr);
}

}  // namespace horalia::shell
