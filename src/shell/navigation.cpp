/*
 * Decides what becomes of navigations, script dialogs and dropped files in the web view. A
 * navigation stays in the view only when it goes to the program's own origin and asks for no new
 * window. Any other is ignored, and its address goes to the system's handler only if the click
 * passes opens_outside and the address passes allowed_web_address. Dropped files take another way:
 * their paths are gathered and sent to the page as one event.
 */
#include "shell/navigation.hpp"

#include <string>
#include <vector>

#include "bridge/invoke.hpp"
#include "bridge/json_output.hpp"
#include "shell/message_channel.hpp"
#include "shell/opener.hpp"

namespace virelda::shell {

namespace {

// Super counts as meta as well, and Mod1 is what GDK reports for Alt.
LinkClick click_of(WebKitNavigationAction* action, bool new_window) {
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  return LinkClick{
      .link = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED,
      .new_window = new_window,
      .button = webkit_navigation_action_get_mouse_button(action),
      .ctrl = (modifiers & GDK_CONTROL_MASK) != 0,
      .shift = (modifiers & GDK_SHIFT_MASK) != 0,
      .alt = (modifiers & GDK_MOD1_MASK) != 0,
      .meta = (modifiers & (GDK_META_MASK | GDK_SUPER_MASK)) != 0,
  };
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // A response decision is no navigation decision, so the cast below would not fit it; FALSE
  // leaves it to WebKit's default.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string_view address = uri != nullptr ? uri : "";
  const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  if (!new_window && is_app_address(address)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // The view stays where it is, whether or not the address is then opened elsewhere. A plain click
  // on an outside link ends here, since opens_outside wants a new window, Ctrl or Shift.
  webkit_policy_decision_ignore(decision);
  if (opens_outside(click_of(action, new_window))) {
    if (const auto allowed = allowed_web_address(address)) (void)launch_default_for_uri(*allowed);
  }
  return TRUE;
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  const Shell& shell = *static_cast<const Shell*>(data);
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: {
      // The page's text goes in as an argument of "%s", so that a percent sign in it is not read
      // as a format.
      GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(shell.window), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                              GTK_BUTTONS_OK, "%s", webkit_script_dialog_get_message(dialog));
      // Runs a nested main loop until the box is answered, so queued scripts can still run
      // meanwhile.
      gtk_dialog_run(GTK_DIALOG(box));
      gtk_widget_destroy(box);
      break;
    }
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      // Both questions are answered with no at once, without showing a box.
      webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      break;  // answered with null
  }
  return TRUE;
}

// Runs before the web view's own handling, which goes on to give the page
// its drop event (without paths: a page never sees them).
void on_drag_data_received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint,
                           gpointer user_data) {
  Shell& shell = *static_cast<Shell*>(user_data);
  gchar** uris = gtk_selection_data_get_uris(data);
  // Null means that the drop carries no list of addresses, as with dragged text.
  if (uris == nullptr) return;
  app::json paths = app::json::array();
  for (gchar** uri = uris; *uri != nullptr; ++uri) {
    // The result is null for an address that is no file: address, so a web link dropped among
    // files is skipped.
    if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr); path != nullptr) {
      paths.push_back(path);
      g_free(path);
    }
  }
  g_strfreev(uris);
  if (paths.empty()) return;
  run_in_page(shell, event_script("files-dropped", bridge::dump_json(app::json{{"paths", paths}})));
}

}  // namespace

bool is_app_address(std::string_view uri) {
  const std::string origin(kAppOrigin);
  return uri == origin || uri.starts_with(origin + "/");
}

bool opens_outside(const LinkClick& click) {
  // A primary click on a "_blank" link passes, and so does a Ctrl click on an ordinary one; with
  // Alt held as well, both fail.
  return click.link && click.button == 1 && !click.alt && !click.meta &&
         (click.new_window || click.ctrl || click.shift);
}

void connect_navigation(Shell& shell) {
  g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
  g_signal_connect(shell.view, "script-dialog", G_CALLBACK(on_script_dialog), &shell);
  g_signal_connect(shell.view, "drag-data-received", G_CALLBACK(on_drag_data_received), &shell);
}

}  // namespace virelda::shell
