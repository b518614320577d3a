#pragma once
// Hands web addresses and files to the system's default programs. The page
// may open web and mail addresses, and files inside the open tree's folder
// (a written letter, an exported PDF next to the tree, a photo); nothing else.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace virelda::shell {

// The address itself when it is an http:, https: or mailto: address (the
// scheme in any case); otherwise a refusal that names it.
[[nodiscard]] std::expected<std::string, std::string> allowed_web_address(std::string_view url);

// The canonical file or folder when `path` lies inside `tree_folder`;
// otherwise a refusal. An empty tree folder (no tree, or one never saved)
// allows nothing.
[[nodiscard]] std::expected<std::filesystem::path, std::string> allowed_tree_path(
    const std::filesystem::path& tree_folder, const std::filesystem::path& path);

// Starts the default program for the address; the error text when none could.
[[nodiscard]] std::expected<void, std::string> launch_default_for_uri(const std::string& uri);

}  // namespace virelda::shell
