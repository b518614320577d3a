#include "package/media_names.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <ranges>

#include "base/utf8.hpp"

namespace virelda::package {

namespace {

// Goes into "media/" rather than keeping its own path: absolute anywhere,
// climbing out of the tree folder, or with a drive letter.
bool is_flattened(std::string_view normalised) {
  if (normalised.starts_with('/')) return true;
  std::size_t pos = 0;
  if (!normalised.empty()) {
    (void)base::next_code_point(normalised, pos);
    if (pos < normalised.size() && normalised[pos] == ':') return true;
  }
  return std::ranges::any_of(std::views::split(normalised, '/'),
                             [](auto piece) { return std::string_view(piece.begin(), piece.end()) == ".."; });
}

std::string_view without_leading_dot_slashes(std::string_view value) {
  while (value.starts_with("./")) value.remove_prefix(2);
  return value;
}

// The first of name, {stem}-2{ext}, {stem}-3{ext}, ... not yet given.
std::string unused_name(const MediaNameTable& table, const std::string& name) {
  if (!table.names.contains(base::to_lower(name))) return name;
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = has_ext ? name.substr(0, dot) : name;
  const std::string ext = has_ext ? name.substr(dot) : std::string();
  for (std::uint64_t n = 2;; ++n) {
    std::string candidate = stem + "-" + std::to_string(n) + ext;
    if (!table.names.contains(base::to_lower(candidate))) return candidate;
  }
}

}  // namespace

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

void MediaNameTable::reserve(std::string_view name) { names.insert(base::to_lower(name)); }

std::string package_media_name(MediaNameTable& table, std::string_view value, const std::optional<FileIdentity>& file) {
  std::string normalised(value);
  std::ranges::replace(normalised, '\\', '/');
  std::string key = base::to_lower(normalised);

  const auto same_value = table.by_value.find(key);
  const bool value_known = same_value != table.by_value.end();
  if (file) {
    if (const auto same_file = table.by_file.find(*file); same_file != table.by_file.end()) {
      if (!value_known) table.by_value.emplace(std::move(key), MediaNameTable::Given{same_file->second, file});
      return same_file->second;
    }
  }
  // Another spelling of a value met before names the same file, unless both
  // name existing files and they differ (two files whose names differ only
  // in case, on a file system that tells them apart).
  if (value_known && (!file || !same_value->second.file)) {
    if (file) table.by_file.emplace(*file, same_value->second.name);
    return same_value->second.name;
  }

  std::string name;
  if (is_flattened(normalised)) {
    const std::size_t slash = normalised.rfind('/');
    const std::string_view file_name =
        slash == std::string::npos ? std::string_view(normalised) : std::string_view(normalised).substr(slash + 1);
    name = unused_name(table, "media/" + std::string(file_name.empty() ? "bestand" : file_name));
  } else {
    name = std::string(without_leading_dot_slashes(normalised));
    // An existing file never takes a name that stands for another file or a
    // generated one; a value that names no file is never copied, so it keeps
    // its own path.
    if (file) name = unused_name(table, name);
  }
  table.names.insert(base::to_lower(name));
  if (!value_known) table.by_value.emplace(std::move(key), MediaNameTable::Given{name, file});
  if (file) table.by_file.emplace(*file, name);
  return name;
}

}  // namespace virelda::package
