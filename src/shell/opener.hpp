#pragma once
// Hands web addresses and files to the system's default programs. The page
// may open web and mail addresses, files inside the open tree's folder (a
// written letter, an exported PDF next to the tree, a photo), and what the
// user chose in a dialog of this run: the file a save dialog answered (an
// exported PDF wherever it was saved) and anything inside a folder a folder
// dialog answered; nothing else.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace virelda::shell {

// The address itself when it is an http:, https: or mailto: address (the
// scheme in any case); otherwise a refusal that names it.
[[nodiscard]] std::expected<std::string, std::string> allowed_web_address(std::string_view url);

// The canonical file or folder when `path` lies inside `tree_folder`;
// otherwise a refusal. An empty tree folder (no tree, or one never saved)
// allows nothing.
[[nodiscard]] std::expected<std::filesystem::path, std::string> allowed_tree_path(
    const std::filesystem::path& tree_folder, const std::filesystem::path& path);

// The files and folders the user chose in a dialog of this run, kept as the
// paths they lead to (links followed) when they were chosen.
class DialogGrants {
 public:
  void grant_file(const std::filesystem::path& file);
  void grant_folder(const std::filesystem::path& folder);
  // Whether the existing `canonical` path is a granted file or lies inside a
  // granted folder.
  [[nodiscard]] bool allows(const std::filesystem::path& canonical) const;

 private:
  std::vector<std::filesystem::path> files_;
  std::vector<std::filesystem::path> folders_;
};

// The canonical file or folder when `path` exists and lies inside
// `tree_folder` or is allowed by `grants`; otherwise a refusal.
[[nodiscard]] std::expected<std::filesystem::path, std::string> allowed_open_path(
    const std::filesystem::path& tree_folder, const DialogGrants& grants, const std::filesystem::path& path);

// Starts the default program for the address; the error text when none could.
[[nodiscard]] std::expected<void, std::string> launch_default_for_uri(const std::string& uri);

}  // namespace virelda::shell
