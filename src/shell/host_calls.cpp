/*
 * Carries out the page's "shell:..." calls. handle_host_call finds the name in one fixed table and
 * hands the arguments and the reply to its handler, which answers at once or moves the reply into
 * a dialog's callback. Arguments are untyped JSON, so their types are checked before use. Closing
 * also runs the other way: shell:intercept_close sets a flag that close_now_or_ask_page reads.
 */
#include "shell/host_calls.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "base/path_from_text.hpp"
#include "base/product.hpp"
#include "shell/dialogs.hpp"
#include "shell/message_channel.hpp"
#include "shell/opener.hpp"

namespace virelda::shell {

namespace {

using Handler = void (*)(Shell&, const app::json&, ReplyFn);

// A missing key, a value that is no string and arguments that are no object all give an empty
// text, so callers cannot tell these from a given "".
std::string text_arg(const app::json& args, std::string_view key) {
  if (!args.is_object()) return {};
  const auto found = args.find(key);
  return found != args.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::vector<FileFilter> filters_arg(const app::json& args) {
  std::vector<FileFilter> filters;
  // For arguments that are no object, end() stands in for the search result, so the test below
  // covers that case as well.
  const auto found = args.is_object() ? args.find("filters") : args.end();
  if (found == args.end() || !found->is_array()) return filters;
  for (const app::json& item : *found) {
    if (!item.is_object()) continue;
    FileFilter filter{text_arg(item, "name"), {}};
    const auto extensions = item.find("extensions");
    if (extensions != item.end() && extensions->is_array()) {
      for (const app::json& extension : *extensions) {
        if (extension.is_string()) filter.extensions.push_back(extension.get<std::string>());
      }
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

GtkWindow* parent_of(const Shell& shell) { return shell.window != nullptr ? GTK_WINDOW(shell.window) : nullptr; }

void file_dialog(Shell& shell, const app::json& args, ReplyFn reply, FileDialogKind kind) {
  FileDialogRequest request{kind, text_arg(args, "title"), filters_arg(args), std::nullopt};
  if (std::string path = text_arg(args, "default_path"); !path.empty()) request.default_path = std::move(path);
  // The callback holds `shell` by reference, so the shell must outlive the open dialog.
  show_file_dialog(parent_of(shell), request,
                   [&shell, kind, reply = std::move(reply)](std::optional<std::string> path) {
                     // Recorded before the reply, so the grant is in place if the page then passes
                     // the path to shell:open_path. A file picked in the open dialog gets no
                     // grant.
                     if (path && kind == FileDialogKind::Save) shell.dialog_grants.grant_file(*path);
                     if (path && kind == FileDialogKind::Folder) shell.dialog_grants.grant_folder(*path);
                     reply(path ? app::json(*path) : app::json(nullptr));
                   });
}

void open_dialog(Shell& shell, const app::json& args, ReplyFn reply) {
  file_dialog(shell, args, std::move(reply), FileDialogKind::Open);
}

void save_dialog(Shell& shell, const app::json& args, ReplyFn reply) {
  file_dialog(shell, args, std::move(reply), FileDialogKind::Save);
}

void folder_dialog(Shell& shell, const app::json& args, ReplyFn reply) {
  file_dialog(shell, args, std::move(reply), FileDialogKind::Folder);
}

void ask(Shell& shell, const app::json& args, ReplyFn reply) {
  ask_question(parent_of(shell), text_arg(args, "title"), text_arg(args, "text"),
               message_kind_from(text_arg(args, "kind")),
               [reply = std::move(reply)](bool yes) { reply(app::json(yes)); });
}

void message(Shell& shell, const app::json& args, ReplyFn reply) {
  std::vector<std::string> buttons;
  if (args.is_object() && args.contains("buttons") && args["buttons"].is_array()) {
    for (const app::json& label : args["buttons"]) {
      // Labels that are no string are dropped before numbering: with ["Save", 5, "Cancel"] the
      // answer for Cancel is 1, not 2.
      if (label.is_string()) buttons.push_back(label.get<std::string>());
    }
  }
  show_message(
      parent_of(shell), text_arg(args, "title"), text_arg(args, "text"), message_kind_from(text_arg(args, "kind")),
      buttons,
      [reply = std::move(reply)](std::optional<int> index) { reply(index ? app::json(*index) : app::json(nullptr)); });
}

void answer_launch(const std::expected<void, std::string>& launched, const ReplyFn& reply) {
  if (launched) {
    reply(app::json(nullptr));
  } else {
    reply(std::unexpected(launched.error()));
  }
}

void open_url(Shell&, const app::json& args, ReplyFn reply) {
  const auto url = allowed_web_address(text_arg(args, "url"));
  if (!url) return reply(std::unexpected(url.error()));
  // What is launched is the address the check returned, not the page's raw text.
  answer_launch(launch_default_for_uri(*url), reply);
}

void open_path(Shell& shell, const app::json& args, ReplyFn reply) {
  const auto requested = base::path_from_text(text_arg(args, "path"));
  if (!requested) return reply(std::unexpected(requested.error()));
  // The tree folder is asked for at each call, and only the path this check returns is used from
  // here on.
  const auto path = allowed_open_path(bridge::open_tree_folder(*shell.state), shell.dialog_grants, *requested);
  if (!path) return reply(std::unexpected(path.error()));
  // Gives null for a path that is not absolute, for example; otherwise the string must be freed
  // here, hence the copy below.
  gchar* uri = g_filename_to_uri(path->c_str(), nullptr, nullptr);
  if (uri == nullptr) return reply(std::unexpected("cannot open " + path->string()));
  const std::string address(uri);
  g_free(uri);
  answer_launch(launch_default_for_uri(address), reply);
}

void set_title(Shell& shell, const app::json& args, ReplyFn reply) {
  if (shell.window != nullptr) gtk_window_set_title(GTK_WINDOW(shell.window), text_arg(args, "title").c_str());
  reply(app::json(nullptr));
}

void intercept_close(Shell& shell, const app::json&, ReplyFn reply) {
  // From here on a close request goes to the page while a view exists; no handler in the table
  // clears the flag.
  shell.intercept_close = true;
  reply(app::json(nullptr));
}

// Destroys the window without going through close_now_or_ask_page, so it closes even when the page
// intercepts closing.
void close_window(Shell& shell, const app::json&, ReplyFn reply) {
  reply(app::json(nullptr));
  // After the reply is queued; the page goes with the window.
  if (shell.window != nullptr) gtk_widget_destroy(shell.window);
}

void version(Shell&, const app::json&, ReplyFn reply) { reply(app::json(std::string(base::product::kVersion))); }

// The size must equal the number of entries: a larger one would leave an entry with an empty name
// and a null handler, which a call named "" would match.
constexpr std::array<std::pair<std::string_view, Handler>, 11> kHostCalls{{
    {"shell:open_dialog", open_dialog},
    {"shell:save_dialog", save_dialog},
    {"shell:folder_dialog", folder_dialog},
    {"shell:ask", ask},
    {"shell:message", message},
    {"shell:open_url", open_url},
    {"shell:open_path", open_path},
    {"shell:set_title", set_title},
    {"shell:intercept_close", intercept_close},
    {"shell:close", close_window},
    {"shell:version", version},
}};

}  // namespace

void handle_host_call(Shell& shell, std::string_view name, const app::json& args, ReplyFn reply) {
  const auto found =
      std::find_if(kHostCalls.begin(), kHostCalls.end(), [name](const auto& entry) { return entry.first == name; });
  if (found == kHostCalls.end()) {
    reply(std::unexpected("shell operation " + std::string(name) + " is not allowed"));
    return;
  }
  found->second(shell, args, std::move(reply));
}

std::vector<std::string_view> host_call_names() {
  std::vector<std::string_view> names;
  names.reserve(kHostCalls.size());
  for (const auto& entry : kHostCalls) names.push_back(entry.first);
  return names;
}

// Without interception, or without a view to ask, the window may close. Otherwise the page gets a
// "close-requested" event and the answer is false; the page can then finish through shell:close.
bool close_now_or_ask_page(Shell& shell) {
  if (!shell.intercept_close || shell.view == nullptr) return true;
  run_in_page(shell, event_script("close-requested", "null"));
  return false;
}

}  // namespace virelda::shell
