#include "media/fingerprint_index.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "app/json_text.hpp"
#include "base/progress.hpp"
#include "base/read_file.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "media/media_scan.hpp"
#include "media/perceptual_hash.hpp"
#include "media/side_file_json.hpp"
#include "media/thumbnails.hpp"
#include "store/media_paths.hpp"
#include "store/sha256.hpp"
#include "store/side_files.hpp"

namespace virelda::media {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kScanDepth = 4;
constexpr std::size_t kProgressEvery = 25;

using Index = std::map<std::string, Fingerprint, std::less<>>;

Index read_index(const fs::path& file) {
  const auto bytes = base::read_whole_file(file);
  if (!bytes) return {};
  const auto root = parse_side_file(*bytes);
  if (!root || !root->is_object()) return {};
  Index index;
  for (const auto& [key, value] : root->items()) {
    Fingerprint fingerprint;
    std::string error;
    if (!from_json(value, fingerprint, error)) return {};
    index.emplace(key, std::move(fingerprint));
  }
  return index;
}

std::string change_stamp(const fs::path& file) {
  std::uint64_t size = 0;
  std::int64_t mtime = 0;
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0) {
    size = static_cast<std::uint64_t>(info.st_size);
    mtime = std::max<std::int64_t>(0, info.st_mtim.tv_sec);
  }
  return base::to_lower(base::path_text(file)) + "|" + std::to_string(size) + "|" + std::to_string(mtime);
}

// The SHA-256 of the file's bytes, read in pieces, and, decoded by the
// extension, the pixel count and the perceptual hash: a file is never held
// in memory whole. A picture whose pixels cannot be read after its header
// did counts as no picture.
std::optional<Fingerprint> fingerprint_file(const fs::path& file, std::string stamp) {
  auto sha = store::file_sha256(file);
  if (!sha) return std::nullopt;
  Fingerprint fingerprint{std::move(stamp), std::move(*sha), 0, 0};
  if (const auto picture = fingerprint_picture(file)) {
    fingerprint.phash = picture->phash;
    fingerprint.pixels = picture->pixels;
  }
  return fingerprint;
}

// The new index: exactly the files of this scan, so that files gone since
// the last one leave it. Written as text, member by member, as a json object
// of thousands of members would be slow to build.
std::string index_text(const std::vector<std::pair<std::string, Fingerprint>>& entries) {
  std::string text = "{";
  for (const auto& [key, fingerprint] : entries) {
    if (text.size() > 1) text += ',';
    app::append_json_string(text, key);
    text += ':';
    text += app::json(fingerprint).dump();
  }
  return text + "}";
}

}  // namespace

void to_json(app::json& j, const Fingerprint& fingerprint) {
  j = app::json{{"stamp", fingerprint.stamp},
                {"sha", fingerprint.sha},
                {"phash", fingerprint.phash},
                {"pixels", fingerprint.pixels}};
}

bool from_json(const app::json& j, Fingerprint& fingerprint, std::string& error) {
  return app::read_record(j, "Fingerprint",
                          {app::field("stamp", fingerprint.stamp), app::field("sha", fingerprint.sha),
                           app::field("phash", fingerprint.phash), app::field("pixels", fingerprint.pixels)},
                          error);
}

MediaFingerprints media_fingerprints(const store::Project& project) {
  const fs::path tree_folder = store::media_base_folder(project);
  const fs::path thumbs = tree_folder / kThumbnailFolder;
  const fs::path index_file = thumbs / kFingerprintFile;
  const Index old_index = read_index(index_file);

  std::vector<fs::path> files;
  scan_media_files(tree_folder / "images", files, kScanDepth);
  std::ranges::stable_sort(files);

  MediaFingerprints result;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i % kProgressEvery == 0) base::report_progress("Eigen foto's herkennen…", i, files.size());
    std::string key = store::relative_media_path(project, files[i]);
    std::string stamp = change_stamp(files[i]);
    std::optional<Fingerprint> fingerprint;
    if (const auto kept = old_index.find(key); kept != old_index.end() && kept->second.stamp == stamp) {
      fingerprint = kept->second;
    } else {
      fingerprint = fingerprint_file(files[i], std::move(stamp));
    }
    if (!fingerprint) continue;
    result.by_sha.insert_or_assign(fingerprint->sha, key);
    result.entries.emplace_back(std::move(key), std::move(*fingerprint));
  }

  // A ".thumbs" that leads out of the tree folder keeps no index.
  (void)store::write_side_file(tree_folder, index_file, index_text(result.entries));
  return result;
}

}  // namespace virelda::media
