#pragma once
// FILE and _ORIG values name a tree's photos relative to the family tree
// folder, with "/" between components, so that the folder can move as a whole.
// Values written on Windows may use "\" and may be absolute there ("C:\…",
// "\\server\share\…"); on this platform such a value names no file at all: it
// is never joined under the tree folder and never found on disk.
//
// Reading through a media path is allowed anywhere; writing, copying over or
// deleting is allowed only inside the tree folder (`contained_path`).

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace virelda::store {

struct Project;

// The folder that relative values start from: the folder of the tree file (the
// empty path for a bare file name), or the current folder for a tree that has
// no file yet (the empty path when that cannot be read).
[[nodiscard]] std::filesystem::path media_base_folder(const std::optional<std::filesystem::path>& tree_path);
[[nodiscard]] std::filesystem::path media_base_folder(const Project& project);

// True for a web address or another URL: a scheme of two or more letters,
// digits, "+", "-" or "." and then "://". One letter and a colon is a drive.
[[nodiscard]] bool is_url(std::string_view value);

// A URL of any scheme but "file" ("https://…", "ftp://…"): a value that names
// no file of a disk, whichever machine reads the tree.
[[nodiscard]] bool is_web_address(std::string_view value);

// True for a value that is absolute only on Windows, a drive letter and a
// colon, or two leading separators (a server share or a device path), and for
// a URL: none of them lies in a folder of this machine.
[[nodiscard]] bool is_foreign_absolute(std::string_view value);

// A value turned into a path. A Windows-absolute or "/"-rooted value comes back
// unchanged; any other has "\" read as "/" and is joined to `base`.
[[nodiscard]] std::filesystem::path resolve_media_path(const std::filesystem::path& base, std::string_view value);
[[nodiscard]] std::filesystem::path resolve_media_path(const Project& project, std::string_view value);

// A path turned back into a value: relative to `base` when it lies below it
// (compared component by component), else the whole path; "\" becomes "/".
[[nodiscard]] std::string relative_media_path(const std::filesystem::path& base, const std::filesystem::path& path);
[[nodiscard]] std::string relative_media_path(const Project& project, const std::filesystem::path& path);

// True when the path names a regular file, after links (a folder, a pipe or a
// device is none); a Windows-absolute path never does here, whatever the
// current folder holds.
[[nodiscard]] bool media_exists(const std::filesystem::path& resolved);

// Whether the name ends in an image extension (jpg, jpeg, png, gif, bmp, tif,
// tiff, webp, in any case). Only the name counts; the file is not opened.
[[nodiscard]] bool is_image_file(const std::filesystem::path& path);

// The containment check before any write, copy or delete through a media path:
// answers the canonical path when it lies strictly inside `tree_folder` after
// every symbolic link (a dangling one included) is followed and every ".." is
// applied; otherwise the error "<path> staat buiten de map van de stamboom".
// The path need not exist yet; the tree folder must.
[[nodiscard]] std::expected<std::filesystem::path, std::string> contained_path(const std::filesystem::path& tree_folder,
                                                                               const std::filesystem::path& path);

// The file a FILE or _ORIG value names, by `contained_path`, when it lies
// inside `tree_folder` (the current folder for the empty path); nothing for a
// value that names a file elsewhere, a Windows path or a URI among them. A
// tree received from someone else may name any file of this machine: only
// these may leave it, in a package or in a document made from the tree.
[[nodiscard]] std::optional<std::filesystem::path> contained_media_file(const std::filesystem::path& tree_folder,
                                                                        std::string_view value);
[[nodiscard]] std::optional<std::filesystem::path> contained_media_file(const Project& project, std::string_view value);

}  // namespace virelda::store
