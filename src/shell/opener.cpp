/*
 * Checks what may be opened and starts the default program for an address. The path checks return
 * the resolved path or the text of a refusal. allowed_open_path asks the user's grants first and
 * falls back on the tree folder; grants are stored with links followed, so they are compared with
 * canonical paths only.
 */
#include "shell/opener.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <array>

#include "base/ascii_case.hpp"
#include "store/media_paths.hpp"

namespace virelda::shell {

namespace fs = std::filesystem;

std::expected<std::string, std::string> allowed_web_address(std::string_view url) {
  static constexpr std::array<std::string_view, 3> kSchemes{"http://", "https://", "mailto:"};
  for (const std::string_view scheme : kSchemes) {
    if (url.size() > scheme.size() && base::ascii_lower(url.substr(0, scheme.size())) == scheme) {
      return std::string(url);
    }
  }
  return std::unexpected("not allowed to open the address " + std::string(url));
}

std::expected<fs::path, std::string> allowed_tree_path(const fs::path& tree_folder, const fs::path& path) {
  std::error_code error;
  if (tree_folder.empty() || !fs::is_directory(tree_folder, error)) {
    return std::unexpected("not allowed to open " + path.string() + ": no tree folder");
  }
  auto inside = store::contained_path(tree_folder, path);
  if (!inside) return std::unexpected("not allowed to open " + path.string() + ": " + inside.error());
  // Asked after containment, so "not found" is said only of paths that contained_path accepted.
  if (!fs::exists(*inside, error)) return std::unexpected("not found: " + path.string());
  return *inside;
}

namespace {

// The path a chosen path leads to; a missing last part is kept as written.
fs::path resolved(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) return {};
  fs::path target = fs::weakly_canonical(absolute, error);
  return error ? fs::path() : target;
}

}  // namespace

// Unlike a granted folder, the file need not exist yet, as a save dialog may name a new one. When
// the path cannot be resolved, nothing is granted.
void DialogGrants::grant_file(const fs::path& file) {
  if (fs::path target = resolved(file); !target.empty()) files_.push_back(std::move(target));
}

void DialogGrants::grant_folder(const fs::path& folder) {
  std::error_code error;
  fs::path target = fs::canonical(folder, error);
  if (!error) folders_.push_back(std::move(target));
}

bool DialogGrants::allows(const fs::path& canonical) const {
  if (std::ranges::find(files_, canonical) != files_.end()) return true;
  return std::ranges::any_of(
      folders_, [&](const fs::path& folder) { return store::contained_path(folder, canonical).has_value(); });
}

std::expected<fs::path, std::string> allowed_open_path(const fs::path& tree_folder, const DialogGrants& grants,
                                                       const fs::path& path) {
  std::error_code error;
  // A missing path sets the error and skips the grants; allowed_tree_path then words the refusal.
  const fs::path canonical = fs::canonical(path, error);
  if (!error && grants.allows(canonical)) return canonical;
  return allowed_tree_path(tree_folder, path);
}

std::expected<void, std::string> launch_default_for_uri(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return {};
  // The message is copied before g_clear_error frees it.
  std::string text = error != nullptr ? error->message : "cannot open " + uri;
  g_clear_error(&error);
  return std::unexpected(std::move(text));
}

}  // namespace virelda::shell
