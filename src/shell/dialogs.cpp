/*
 * Builds GTK file choosers and message boxes that answer later through a callback. Each show
 * function moves the callback into a heap-allocated state, connects it to the "response" signal
 * and returns without waiting. The handler takes the state back into a unique_ptr, converts GTK's
 * answer and calls the callback. Because the handler frees the state, it must run no more than
 * once for each.
 */
#include "shell/dialogs.hpp"

#include <filesystem>
#include <memory>

namespace virelda::shell {

namespace {

namespace fs = std::filesystem;

// Keeps the reference to the chooser beside the callback: GTK does not keep a native chooser alive
// by itself, so this reference must last until the response.
struct FileDialogState {
  GtkFileChooserNative* chooser;
  std::function<void(std::optional<std::string>)> done;
};

void on_file_dialog_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<FileDialogState> state(static_cast<FileDialogState*>(data));
  std::optional<std::string> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    // The name is a newly allocated string to be freed here, and null when the choice has no local
    // path; the callback then gets nothing, as on cancel.
    if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)); file != nullptr) {
      chosen = file;
      g_free(file);
    }
  }
  state->done(std::move(chosen));
  g_object_unref(state->chooser);
}

// A pattern that matches the extension in any case: "ged" -> "*.[gG][eE][dD]".
std::string any_case_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (const char c : extension) {
    // The ASCII case mapping ignores the locale, and characters without two cases stay bare: "mp3"
    // gives "*.[mM][pP]3".
    const char lower = static_cast<char>(g_ascii_tolower(c));
    const char upper = static_cast<char>(g_ascii_toupper(c));
    if (lower == upper) {
      pattern += c;
    } else {
      pattern += {'[', lower, upper, ']'};
    }
  }
  return pattern;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const FileFilter& wanted : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, wanted.name.c_str());
    for (const std::string& extension : wanted.extensions) {
      // A lone "*" is passed on as it is, since any_case_pattern would make it "*.*", which misses
      // names without a dot. The temporary pattern lives until the call ends.
      gtk_file_filter_add_pattern(filter, extension == "*" ? "*" : any_case_pattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the reference
  }
}

// The first case that fits wins. A folder is opened itself. For Save, "/data/new.ged" opens
// "/data" if that exists and proposes "new.ged", whether or not the file exists. For the other
// kinds an existing file is selected, and for a missing one its parent folder is opened.
void apply_default_path(GtkFileChooser* chooser, FileDialogKind kind, const std::string& value) {
  const fs::path path(value);
  // With an error_code these checks answer false for a path that cannot be examined, instead of
  // throwing.
  std::error_code error;
  if (fs::is_directory(path, error)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
  } else if (kind == FileDialogKind::Save) {
    if (path.has_parent_path() && fs::is_directory(path.parent_path(), error)) {
      gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
    }
    gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
  } else if (fs::exists(path, error)) {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  } else if (path.has_parent_path() && fs::is_directory(path.parent_path(), error)) {
    gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
  }
}

GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return GTK_MESSAGE_WARNING;
    case MessageKind::Error:
      return GTK_MESSAGE_ERROR;
    case MessageKind::Info:
      break;
  }
  return GTK_MESSAGE_INFO;
}

GtkWidget* new_message_dialog(GtkWindow* parent, const std::string& title, const std::string& text, MessageKind kind,
                              GtkButtonsType buttons) {
  // The text goes through "%s", so a percent sign in it is shown and not read as a format.
  GtkWidget* dialog =
      gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             message_type(kind), buttons, "%s", text.c_str());
  if (!title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  return dialog;
}

struct MessageState {
  std::function<void(gint)> done;
};

void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<MessageState> state(static_cast<MessageState*>(data));
  // Destroyed before the callback runs, so the box is already gone if the callback opens another.
  gtk_widget_destroy(GTK_WIDGET(dialog));
  state->done(response);
}

void run_message(GtkWidget* dialog, std::function<void(gint)> done) {
  auto* state = new MessageState{std::move(done)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), state);
  gtk_widget_show(dialog);
}

}  // namespace

void show_file_dialog(GtkWindow* parent, const FileDialogRequest& request,
                      std::function<void(std::optional<std::string>)> done) {
  const GtkFileChooserAction action = request.kind == FileDialogKind::Save     ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : request.kind == FileDialogKind::Folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                                               : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(request.title.c_str(), parent, action, nullptr, nullptr);
  GtkFileChooser* as_chooser = GTK_FILE_CHOOSER(chooser);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  if (request.kind == FileDialogKind::Save) gtk_file_chooser_set_do_overwrite_confirmation(as_chooser, TRUE);
  if (request.kind != FileDialogKind::Folder) add_filters(as_chooser, request.filters);
  if (request.default_path && !request.default_path->empty()) {
    apply_default_path(as_chooser, request.kind, *request.default_path);
  }
  auto* state = new FileDialogState{chooser, std::move(done)};
  g_signal_connect(chooser, "response", G_CALLBACK(on_file_dialog_response), state);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

MessageKind message_kind_from(std::string_view name) {
  // Names match exactly: "Warning", an empty text or an unknown word gives Info.
  if (name == "warning") return MessageKind::Warning;
  if (name == "error") return MessageKind::Error;
  return MessageKind::Info;
}

void show_message(GtkWindow* parent, const std::string& title, const std::string& text, MessageKind kind,
                  const std::vector<std::string>& buttons, std::function<void(std::optional<int>)> done) {
  GtkWidget* dialog = new_message_dialog(parent, title, text, kind, GTK_BUTTONS_NONE);
  if (buttons.empty()) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", 0);
  }
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].c_str(), static_cast<gint>(i));
  }
  // Button indexes serve as response ids from 0 up, while GTK's own ids are negative: response 1
  // becomes index 1, and GTK_RESPONSE_DELETE_EVENT, sent when the box is closed, becomes nothing.
  run_message(dialog, [done = std::move(done)](gint response) {
    done(response >= 0 ? std::optional<int>(response) : std::nullopt);
  });
}

void ask_question(GtkWindow* parent, const std::string& title, const std::string& text, MessageKind kind,
                  std::function<void(bool)> done) {
  GtkWidget* dialog = new_message_dialog(parent, title, text, kind, GTK_BUTTONS_YES_NO);
  // Closing the box counts as no, since only GTK_RESPONSE_YES gives true.
  run_message(dialog, [done = std::move(done)](gint response) { done(response == GTK_RESPONSE_YES); });
}

}  // namespace virelda::shell
