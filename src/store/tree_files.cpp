#include "store/tree_files.hpp"

#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "base/texts.hpp"
#include "store/atomic_write.hpp"
#include "store/media_paths.hpp"
#include "store/save.hpp"

namespace virelda::store {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTreeFile = "{pad} is het bestand van de open stamboom; kies een andere naam.";
constexpr std::string_view kSafetyCopy = "{pad} is een veiligheidskopie van de open stamboom; kies een andere naam.";
constexpr std::string_view kMediaFile = "{pad} is een foto of document van de open stamboom; kies een andere naam.";

struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

// The file at `path` after its links, when there is one.
std::optional<FileId> file_id(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

// The name a write to `path` lands at, its folder written plainly.
fs::path landing_name(const fs::path& path) {
  std::error_code ignored;
  const fs::path target = link_target(path).value_or(path);
  return fs::weakly_canonical(fs::absolute(target, ignored), ignored);
}

// Two names of one file: the same file on disk, or, where nothing exists yet,
// the same name after links.
bool same_file(const fs::path& written, const std::optional<FileId>& written_id, const fs::path& other) {
  if (written_id) return file_id(other) == written_id;
  return written == landing_name(other);
}

// By name: after a failed save the ".bak" is a second name of the tree file.
bool is_safety_copy(const fs::path& written, const fs::path& tree) {
  if (written == landing_name(backup_path(tree))) return true;
  const std::string name = written.filename().string();
  return written.parent_path() == tree.parent_path() &&
         (is_side_copy_name(tree, name, kBeforeGedcom7) || is_side_copy_name(tree, name, kBeforeMerge));
}

bool is_media_file(const Project& project, const FileId& written_id) {
  const fs::path base = media_base_folder(project);
  for (const gedcom::Record& record : project.doc.records) {
    if (record->tag != "OBJE") continue;
    for (const gedcom::Node& line : record->children) {
      if ((line.tag != "FILE" && line.tag != "_ORIG") || line.value.empty()) continue;
      if (file_id(resolve_media_path(base, line.value.view())) == written_id) return true;
    }
  }
  return false;
}

std::unexpected<std::string> refused(std::string_view text, const fs::path& target) {
  return std::unexpected(base::tr_args(text, {{"pad", base::path_text(target)}}));
}

}  // namespace

std::expected<void, std::string> check_export_target(const Project& project, const fs::path& target) {
  if (target.empty()) return {};
  const fs::path written = landing_name(target);
  const std::optional<FileId> written_id = file_id(written);
  if (project.path) {
    const fs::path tree = landing_name(*project.path);
    if (written == tree) return refused(kTreeFile, target);
    if (is_safety_copy(written, tree)) return refused(kSafetyCopy, target);
    if (same_file(written, written_id, tree)) return refused(kTreeFile, target);
  }
  // A file that does not exist yet is no photo of the tree.
  if (written_id && is_media_file(project, *written_id)) return refused(kMediaFile, target);
  return {};
}

}  // namespace virelda::store
