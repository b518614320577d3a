#pragma once
// Native file choosers and message boxes for the page. Each runs without
// blocking the main loop and answers through its callback exactly once.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

namespace virelda::shell {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot: "ged"
};

enum class FileDialogKind { Open, Save, Folder };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::Open;
  std::string title;
  std::vector<FileFilter> filters;
  std::optional<std::string> default_path;
};

// The chosen path, or nothing when the user cancelled.
void show_file_dialog(GtkWindow* parent, const FileDialogRequest& request,
                      std::function<void(std::optional<std::string>)> done);

enum class MessageKind { Info, Warning, Error };

[[nodiscard]] MessageKind message_kind_from(std::string_view name);

// A message with the given buttons (left to right); answers the index of the
// chosen one, or nothing when the box was closed otherwise. No buttons given
// means one "OK".
void show_message(GtkWindow* parent, const std::string& title, const std::string& text, MessageKind kind,
                  const std::vector<std::string>& buttons, std::function<void(std::optional<int>)> done);

// A yes/no question; answers true for yes.
void ask_question(GtkWindow* parent, const std::string& title, const std::string& text, MessageKind kind,
                  std::function<void(bool)> done);

}  // namespace virelda::shell
