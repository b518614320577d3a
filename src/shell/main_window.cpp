/*
 * Builds the window around a web view and loads the interface into it. open_main_window registers
 * the schemes and the message channel first and then creates the view on that context and manager.
 * The load itself is asynchronous: the blocking rules are saved first, and on_filter_saved starts
 * the page when that has ended, well or badly. The callbacks hold the Shell by plain pointer, so
 * it must outlive them; on_destroy clears its view and window, and late steps test the view for
 * null.
 */
#include "shell/main_window.hpp"

#include <string>

#include "base/product.hpp"
#include "shell/host_calls.hpp"
#include "shell/navigation.hpp"
#include "shell/page_channel.hpp"
#include "shell/schemes.hpp"
#include "shell/window_icon.hpp"

namespace virelda::shell {

namespace {

// Requests of any other scheme or host are blocked before they leave the web
// view, whatever the page asks for; the content policy says the same again.
constexpr std::string_view kLocalOnlyRules = R"([
  {"trigger": {"url-filter": ".*"}, "action": {"type": "block"}},
  {"trigger": {"url-filter": "^virelda:"}, "action": {"type": "ignore-previous-rules"}},
  {"trigger": {"url-filter": "^virelda-file:"}, "action": {"type": "ignore-previous-rules"}},
  {"trigger": {"url-filter": "^data:"}, "action": {"type": "ignore-previous-rules"}},
  {"trigger": {"url-filter": "^blob:"}, "action": {"type": "ignore-previous-rules"}},
  {"trigger": {"url-filter": "^about:"}, "action": {"type": "ignore-previous-rules"}}
])";

std::string user_folder(const char* base) { return std::string(base) + "/virelda"; }

// Local storage and caches in the user's own folders, so that the page's
// choices (language, recent files) survive a restart.
WebKitWebContext* persistent_context() {
  // The temporary folder strings live until the call has returned; the closing nullptr ends the
  // list of properties.
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", user_folder(g_get_user_data_dir()).c_str(),
                                      "base-cache-directory", user_folder(g_get_user_cache_dir()).c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  // The context holds its own reference to the data manager, so the local one is given up here.
  g_object_unref(data);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

void configure_settings(WebKitWebView* view, bool log_console) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, log_console);
}

// GTK reads TRUE as "handled" and keeps the window, while FALSE lets the default handler destroy
// it. The answer of close_now_or_ask_page is therefore turned round: true becomes FALSE and the
// window goes.
gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  return close_now_or_ask_page(*static_cast<Shell*>(data)) ? FALSE : TRUE;
}

// The pointers are cleared because a queued script or a filter save may still finish after this;
// run_in_page and load_page then find a null view and do nothing.
void on_destroy(GtkWidget*, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  shell.view = nullptr;
  shell.window = nullptr;
  gtk_main_quit();
}

void load_page(Shell& shell) {
  // The window may have been closed while the rules were being compiled, which leaves no view to
  // load into.
  if (shell.view != nullptr) webkit_web_view_load_uri(shell.view, (std::string(kAppOrigin) + "/").c_str());
}

// What on_filter_saved needs once the save has ended. load_behind_filter allocates it and the
// callback deletes it; the manager pointer stands for a reference of its own, released there too.
struct FilterCompile {
  Shell* shell;
  WebKitUserContentManager* manager;
};

// The page loads once the filter is in place; should the filter fail to
// compile, it loads anyway under its content policy.
void on_filter_saved(GObject* store, GAsyncResult* result, gpointer data) {
  FilterCompile* compile = static_cast<FilterCompile*>(data);
  GError* error = nullptr;
  WebKitUserContentFilter* filter =
      webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
  if (filter != nullptr) {
    // The manager keeps its own reference to the filter. Adding it before load_page means that the
    // page's first requests already meet the rules.
    webkit_user_content_manager_add_filter(compile->manager, filter);
    webkit_user_content_filter_unref(filter);
  } else {
    g_printerr("virelda: content filter: %s\n", error != nullptr ? error->message : "?");
    g_clear_error(&error);
  }
  load_page(*compile->shell);
  g_object_unref(compile->manager);
  g_object_unref(store);
  delete compile;
}

void load_behind_filter(Shell& shell, WebKitUserContentManager* manager) {
  WebKitUserContentFilterStore* store =
      webkit_user_content_filter_store_new((user_folder(g_get_user_cache_dir()) + "/content-filters").c_str());
  // The bytes are not copied, which works because kLocalOnlyRules views a string literal that
  // lives as long as the program.
  GBytes* rules = g_bytes_new_static(kLocalOnlyRules.data(), kLocalOnlyRules.size());
  // Keeps the manager alive until the callback, even when the window and its view are destroyed
  // during the save.
  g_object_ref(manager);
  webkit_user_content_filter_store_save(store, "local-only", rules, nullptr, on_filter_saved,
                                        new FilterCompile{&shell, manager});
  g_bytes_unref(rules);
}

}  // namespace

void open_main_window(Shell& shell) {
  WebKitWebContext* context = persistent_context();
  register_schemes(shell, context);
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  connect_page_channel(shell, manager);

  shell.view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, nullptr));
  g_object_unref(manager);
  g_object_unref(context);
  // Console messages go to standard output only when a smoke snapshot was asked for.
  configure_settings(shell.view, shell.smoke_shot.has_value());
  connect_navigation(shell);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  shell.window = window;
  gtk_widget_set_name(window, "main");
  gtk_window_set_title(GTK_WINDOW(window), std::string(base::product::kName).c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  GdkGeometry minimum{};
  minimum.min_width = 900;
  minimum.min_height = 600;
  // The mask makes GTK read only the two minimum fields of the structure.
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &minimum, GDK_HINT_MIN_SIZE);
  GdkPixbuf* icon = draw_window_icon();
  gtk_window_set_icon(GTK_WINDOW(window), icon);
  g_object_unref(icon);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), &shell);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), &shell);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(shell.view));
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  // The local reference to manager was given up above, but the view still holds one, so the
  // pointer is valid here.
  load_behind_filter(shell, manager);
}

}  // namespace virelda::shell
