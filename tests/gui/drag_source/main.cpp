// A drag source for the desktop tests: a small window that offers the files named on its
// command line as text/uri-list when dragged from. An argument "--raw=LINE" puts LINE into the
// list as bytes, its %XX escapes undone first: how a careless source sends names that are not
// UTF-8, or another host's files.

#include <string>
#include <string_view>
#include <vector>

#include <gtk/gtk.h>

namespace {

std::vector<std::string> uris;
std::string raw_list;

void give_uris(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  if (!raw_list.empty()) {
    gtk_selection_data_set(data, gdk_atom_intern_static_string("text/uri-list"), 8,
                           reinterpret_cast<const guchar*>(raw_list.data()),
                           static_cast<gint>(raw_list.size()));
    return;
  }
  std::vector<gchar*> list;
  for (auto& uri : uris) list.push_back(uri.data());
  list.push_back(nullptr);
  gtk_selection_data_set_uris(data, list.data());
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(nullptr, nullptr);
  for (int i = 1; i < argc; ++i) {
    std::string_view argument(argv[i]);
    if (argument.starts_with("--raw=")) {
      gchar* line = g_uri_unescape_string(argv[i] + 6, nullptr);
      if (line != nullptr) raw_list += std::string(line) + "\r\n";
      g_free(line);
      continue;
    }
    gchar* uri = g_filename_to_uri(argv[i], nullptr, nullptr);
    if (uri != nullptr) uris.emplace_back(uri);
    g_free(uri);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 160, 160);
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), area);
  static const GtkTargetEntry targets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, targets, 1, GDK_ACTION_COPY);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(give_uris), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
