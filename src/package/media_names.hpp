#pragma once
// The names media files take inside a package: a relative FILE value keeps its
// own path; an absolute one, one that climbs out with "..", or one in Windows
// form goes flat into "media/". Names are unique within a package regardless
// of letter case, and "\" and "/" count as one separator.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "package/xref_set.hpp"

namespace virelda::package {

// Which file a path names, after links: two paths with one identity are one file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct FileIdentityHash {
  std::size_t operator()(const FileIdentity& file) const noexcept {
    return std::hash<std::uint64_t>{}(file.inode * 31U + file.device);
  }
};

// The identity of an existing regular file, links followed; none otherwise.
[[nodiscard]] std::optional<FileIdentity> file_identity(const std::filesystem::path& path);

// What `package_media_name` remembers for one package.
struct MediaNameTable {
  struct Given {
    std::string name;
    std::optional<FileIdentity> file;
  };
  XrefMap<Given> by_value;                                                  // lower-cased value, "\" read as "/"
  XrefSet names;                                                            // every name given or reserved, lower-cased
  std::unordered_map<FileIdentity, std::string, FileIdentityHash> by_file;  // named existing files

  // Keeps a name (a generated file such as "index.html") from the media.
  void reserve(std::string_view name);
};

// The name of a FILE or _ORIG value inside the package. A value met before
// (ignoring case and separator) gets its earlier name, and a file met before
// under another value its earlier name too; but two different existing files
// never share a name, and an existing file whose relative name is already
// taken gets "-2", "-3", ... before its extension.
[[nodiscard]] std::string package_media_name(MediaNameTable& table, std::string_view value,
                                             const std::optional<FileIdentity>& file = std::nullopt);

}  // namespace virelda::package
