/*
 * Turns the media values of a tree into paths and back, and decides which of them lie inside the
 * tree folder. A value is first sorted by its text alone (URL, Windows-absolute or local), then
 * joined to the base folder; the disk is consulted only to find the current folder, to test for a
 * regular file and to check containment. That check resolves links and ".." on both sides before
 * comparing component by component. The Project forms only look up the base folder and pass on to
 * the others.
 */
#include "store/media_paths.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

#include <fmt/format.h>

#include "base/ascii_case.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "store/project.hpp"

namespace virelda::store {
namespace fs = std::filesystem;

namespace {

// Lower case without the dot, as is_image_file lowers the extension before it searches here.
constexpr std::array<std::string_view, 8> kImageExtensions = {"jpg", "png",  "gif",  "bmp",
                                                              "tif", "jpeg", "tiff", "webp"};

bool is_separator(char c) { return c == '/' || c == '\\'; }

std::string with_forward_slashes(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// realpath() for a path whose end may not exist yet: every symbolic link met
// is followed, a dangling one included, and ".." applies to the folder that is
// reached, so no link anywhere on the way can lead a new file out of a folder.
std::expected<fs::path, std::string> resolve_links(const fs::path& start) {
  // `start` has to be absolute, which contained_path sees to: the walk begins at its root, and a
  // relative path has none.
  const fs::path start_parts = start.relative_path();
  std::deque<fs::path> pending(start_parts.begin(), start_parts.end());
  fs::path current = start.root_path();
  int links_followed = 0;
  while (!pending.empty()) {
    const fs::path part = std::move(pending.front());
    pending.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // `current` holds no links by now, so its parent is the real one; at the root, parent_path
      // stays at the root.
      current = current.parent_path();
      continue;
    }
    fs::path next = current / part;
    std::error_code ec;
    // A name that does not exist, or cannot be examined, is no symlink either and is appended as
    // it stands; this lets the end of the path be missing.
    if (!fs::is_symlink(fs::symlink_status(next, ec))) {
      current = std::move(next);
      continue;
    }
    // Counted over the whole walk, so two links that name each other end in an error instead of
    // looping forever.
    if (++links_followed > 40) {
      return std::unexpected(
          base::io_error_text(start, std::make_error_code(std::errc::too_many_symbolic_link_levels)));
    }
    const fs::path target = fs::read_symlink(next, ec);
    if (ec) return std::unexpected(base::io_error_text(next, ec));
    // A relative target starts from the folder that holds the link, which `current` still is,
    // since `next` was not taken over.
    if (target.is_absolute()) current = target.root_path();
    const fs::path target_parts = target.relative_path();
    // The target goes before what is still pending: in "/t/foto/a.jpg" with foto a link to "../x",
    // the queue becomes "..", "x", "a.jpg" and the walk ends at "/x/a.jpg".
    pending.insert(pending.begin(), target_parts.begin(), target_parts.end());
  }
  return current;
}

// The path's components without the empty one that a trailing "/" leaves.
std::vector<fs::path> components(const fs::path& path) {
  std::vector<fs::path> parts;
  for (const fs::path& part : path)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// True when `path` starts with every component of `folder`; `rest` gets the others.
bool starts_with_folder(const fs::path& folder, const fs::path& path, fs::path& rest) {
  const std::vector<fs::path> folder_parts = components(folder);
  const std::vector<fs::path> path_parts = components(path);
  // An empty folder contains nothing, though it would match the start of any path.
  if (folder_parts.empty() || path_parts.size() < folder_parts.size()) return false;
  // Whole components are compared, so "/a/boom" is no start of "/a/boom2/x.jpg".
  if (!std::equal(folder_parts.begin(), folder_parts.end(), path_parts.begin())) return false;
  rest.clear();
  for (auto it = path_parts.begin() + static_cast<std::ptrdiff_t>(folder_parts.size()); it != path_parts.end(); ++it)
    rest /= *it;
  return true;
}

}  // namespace

fs::path media_base_folder(const std::optional<fs::path>& tree_path) {
  if (tree_path && tree_path->has_relative_path()) return tree_path->parent_path();
  std::error_code ec;
  fs::path current = fs::current_path(ec);
  return ec ? fs::path() : current;
}

fs::path media_base_folder(const Project& project) { return media_base_folder(project.path); }

bool is_url(std::string_view value) {
  const std::size_t colon = value.find("://");
  if (colon < 2 || colon == std::string_view::npos || !base::is_ascii_letter(value[0])) return false;
  return std::all_of(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return base::is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
}

bool is_web_address(std::string_view value) {
  return is_url(value) && !base::ascii_lower(value.substr(0, 5)).starts_with("file:");
}

bool is_foreign_absolute(std::string_view value) {
  if (is_url(value)) return true;
  // No separator is asked for after the colon: "C:foto.jpg" counts too.
  if (value.size() >= 2 && base::is_ascii_letter(value[0]) && value[1] == ':') return true;
  return value.size() >= 2 && is_separator(value[0]) && is_separator(value[1]);
}

fs::path resolve_media_path(const fs::path& base, std::string_view value) {
  if (is_foreign_absolute(value) || value.starts_with('/')) return fs::path(value);
  fs::path relative = with_forward_slashes(value);
  // A value rooted by a backslash keeps its root, as on the system that wrote it.
  if (relative.is_absolute() || base.empty()) return relative;
  // Any ".." stays in the result; only contained_path resolves it.
  return base / relative;
}

fs::path resolve_media_path(const Project& project, std::string_view value) {
  return resolve_media_path(media_base_folder(project), value);
}

std::string relative_media_path(const fs::path& base, const fs::path& path) {
  fs::path rest;
  // The comparison follows no links, and a path outside the base is written whole.
  return with_forward_slashes(base::path_text(starts_with_folder(base, path, rest) ? rest : path));
}

std::string relative_media_path(const Project& project, const fs::path& path) {
  return relative_media_path(media_base_folder(project), path);
}

bool media_exists(const fs::path& resolved) {
  // To this platform "C:\a.jpg" is an ordinary relative name, which the test below would look up
  // in the current folder.
  if (is_foreign_absolute(resolved.native())) return false;
  // A folder is no photo, a pipe would hold up whoever reads it and a device
  // never ends: only a regular file is there to show.
  std::error_code ec;
  return fs::is_regular_file(resolved, ec);
}

bool is_image_file(const fs::path& path) {
  std::string_view name = path.native();
  while (!name.empty() && is_separator(name.back())) name.remove_suffix(1);
  const auto slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const auto dot = name.rfind('.');
  // A leading dot marks a hidden name, so ".jpg" has no extension. The last dot of ".." is at 1,
  // hence its own test.
  if (name == ".." || dot == std::string_view::npos || dot == 0) return false;
  const std::string_view extension = name.substr(dot + 1);
  if (!base::is_valid_utf8(extension)) return false;
  const std::string lower = base::to_lower(extension);
  return std::find(kImageExtensions.begin(), kImageExtensions.end(), lower) != kImageExtensions.end();
}

std::expected<fs::path, std::string> contained_path(const fs::path& tree_folder, const fs::path& path) {
  std::error_code ec;
  // The resolved path has no links left, so the folder must lose its own too, or a tree opened
  // through a link would seem to contain nothing.
  const fs::path folder = fs::canonical(tree_folder, ec);
  if (ec) return std::unexpected(base::io_error_text(tree_folder, ec));
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return std::unexpected(base::io_error_text(path, ec));
  std::expected<fs::path, std::string> resolved = resolve_links(absolute);
  if (!resolved) return resolved;
  fs::path rest;
  // An empty `rest` means the path is the tree folder itself, which is refused as well.
  if (!starts_with_folder(folder, *resolved, rest) || rest.empty())
    return std::unexpected(
        base::tr_args("{pad} staat buiten de map van de stamboom", {{"pad", base::path_text(path)}}));
  return resolved;
}

std::optional<fs::path> contained_media_file(const fs::path& tree_folder, std::string_view value) {
  // Must come first: joined to nothing, such a value would pass for a plain name in the current
  // folder, which may be the tree folder.
  if (is_foreign_absolute(value)) return std::nullopt;
  // canonical() fails on an empty path, so the current folder is named by ".".
  const fs::path folder = tree_folder.empty() ? fs::path(".") : tree_folder;
  auto inside = contained_path(folder, resolve_media_path(folder, value));
  // The reason is dropped: a path outside, a loop of links and an unreadable tree folder all give
  // nothing. A path that is returned may still name no existing file.
  if (!inside) return std::nullopt;
  return std::move(*inside);
}

std::optional<fs::path> contained_media_file(const Project& project, std::string_view value) {
  return contained_media_file(media_base_folder(project), value);
}

}  // namespace virelda::store
