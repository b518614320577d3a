#include "faces/face_index_build.hpp"

#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "base/progress.hpp"
#include "base/read_file.hpp"
#include "base/texts.hpp"
#include "faces/area_average.hpp"
#include "faces/face_detection.hpp"
#include "faces/face_embedding.hpp"
#include "faces/face_index_file.hpp"
#include "faces/face_recognition.hpp"
#include "gedcom/record_index.hpp"
#include "media/image_decode.hpp"
#include "media/image_library.hpp"
#include "store/crop.hpp"
#include "store/media_paths.hpp"
#include "store/project.hpp"

namespace virelda::faces {

namespace {

namespace fs = std::filesystem;
using media::DecodedImage;

// What a whole photo is measured on, and what a family photo's rectangle is
// searched in, with where the searched image lies in the measured one.
struct SearchPlan {
  DecodedImage work;
  DecodedImage search;
  std::uint32_t dx = 0;
  std::uint32_t dy = 0;
};

SearchPlan plan_search(const media::SharedImage& photo, const std::optional<media::Rect>& rect) {
  const auto width = static_cast<std::uint32_t>(photo->width());
  const auto height = static_cast<std::uint32_t>(photo->height());
  if (rect) {
    // A rectangle past the right or bottom edge is cut there; one that starts
    // beyond it keeps a column or row at the edge.
    const std::uint32_t x = std::min(rect->x, width - 1);
    const std::uint32_t y = std::min(rect->y, height - 1);
    const std::uint32_t w = std::min(width - x, rect->w);
    const std::uint32_t h = std::min(height - y, rect->h);
    if (w == 0 || h == 0) return {*photo, DecodedImage(), x, y};
    return {*photo,
            photo->extract_area(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)), x,
            y};
  }
  DecodedImage work = *photo;
  if (std::max(width, height) > kIndexWorkSide)
    work = area_average(*photo, media::fit_within(width, height, kIndexWorkSide, kIndexWorkSide));
  return {work, work, 0, 0};
}

// The embedding of the largest face of the source, nothing when the photo
// does not decode or shows no face; an error ends the build.
std::expected<std::optional<std::vector<float>>, std::string> index_source(const FaceSource& source,
                                                                           const media::FaceModelPaths& models,
                                                                           FaceModels& slots) {
  auto photo = media::load_image_cached(source.path);
  if (!photo || (*photo)->width() <= 0 || (*photo)->height() <= 0) return std::nullopt;
  SearchPlan plan;
  try {
    media::start_image_library();
    plan = plan_search(*photo, source.rect);
  } catch (const vips::VError& error) {
    return std::unexpected(media::image_error_text(error));
  }
  if (plan.search.width() <= 0 || plan.search.height() <= 0) return std::nullopt;
  auto found = find_faces_in_image(plan.search, models.detector, slots);
  if (!found) return std::unexpected(std::move(found.error()));
  if (found->empty()) return std::nullopt;
  std::ranges::stable_sort(*found, std::ranges::greater{}, [](const Detection& d) { return std::uint64_t{d.w} * d.h; });
  Landmarks landmarks = found->front().landmarks;
  for (Point& p : landmarks) {
    p.x += static_cast<float>(plan.dx);
    p.y += static_cast<float>(plan.dy);
  }
  auto embedding = face_embedding(plan.work, landmarks, models.embedder, slots);
  if (!embedding) return std::unexpected(std::move(embedding.error()));
  return std::move(*embedding);
}

using SourcePair = std::pair<std::string_view, std::string_view>;  // key, person

// Drops what the tree no longer has: entries whose key and person are not a
// current source together, and empty marks of keys no current source has.
void drop_stale(Index& index, const std::vector<FaceSource>& sources) {
  std::set<SourcePair> current;
  std::unordered_set<std::string_view> keys;
  for (const FaceSource& s : sources) {
    current.emplace(s.key, s.xref);
    keys.insert(s.key);
  }
  std::erase_if(index.entries, [&](const Entry& e) { return !current.contains({e.key, e.xref}); });
  std::erase_if(index.empty, [&](const std::string& key) { return !keys.contains(key); });
}

FaceIndexCounts counts_of(const Index& index, std::uint64_t added) {
  std::unordered_set<std::string_view> persons;
  for (const Entry& e : index.entries) persons.insert(e.xref);
  return {index.entries.size(), persons.size(), added};
}

std::mutex& build_lock() {
  static std::mutex lock;
  return lock;
}

// The file a FILE or _ORIG value names, when it exists; an empty value names
// the tree's folder, which is no photo.
std::optional<fs::path> existing_photo(const store::Project& project, std::string_view value) {
  if (value.empty()) return std::nullopt;
  fs::path path = store::resolve_media_path(project, value);
  if (!store::media_exists(path)) return std::nullopt;
  return path;
}

// The photo of a person's portrait: the kept original when it still exists,
// else the picture FILE names.
std::optional<fs::path> portrait_photo(const store::Project& project, const gedcom::Node& media) {
  if (const gedcom::Node* original = media.child("_ORIG")) {
    if (auto path = existing_photo(project, original->value)) return path;
  }
  return existing_photo(project, media.child_value("FILE"));
}

}  // namespace

void to_json(app::json& out, const FaceIndexCounts& counts) {
  out = app::json{{"faces", counts.faces}, {"persons", counts.persons}, {"added", counts.added}};
}

std::pair<fs::path, std::vector<FaceSource>> collect_face_sources(const store::Project& project) {
  const gedcom::RecordIndex records(project.doc);
  std::vector<FaceSource> sources;
  for (const gedcom::Record& record : project.doc.records) {
    if (record->tag != "INDI") continue;
    for (const gedcom::Node& link : record->children) {
      if (link.tag != "OBJE") continue;
      // An inline picture has no pointer, and records without an xref are
      // never the target of one.
      if (link.value.view().empty()) continue;
      const gedcom::Node* media = records.find(link.value);
      if (media == nullptr || media->xref.view().empty()) continue;
      const std::string_view kind = media->child_value("_KIND");
      std::optional<fs::path> photo;
      std::optional<media::Rect> rect;
      if (kind.empty() || kind == "PORTRAIT") {
        photo = portrait_photo(project, *media);
      } else if (kind == "FAMILY_PHOTO") {
        const gedcom::Node* tagged = link.child("_RECT");
        const auto parsed = tagged != nullptr ? store::parse_rect(tagged->value) : std::nullopt;
        if (!parsed) continue;
        rect = media::Rect{parsed->x, parsed->y, parsed->w, parsed->h};
        photo = existing_photo(project, media->child_value("FILE"));
      }
      if (!photo) continue;
      std::string key = face_source_key(store::relative_media_path(project, *photo), *photo, rect);
      sources.push_back({record->xref.str(), std::move(*photo), std::move(key), rect});
    }
  }
  std::ranges::stable_sort(sources, std::ranges::less{}, &FaceSource::path);
  return {store::media_base_folder(project), std::move(sources)};
}

std::expected<FaceIndexCounts, std::string> update_face_index(const fs::path& tree_folder,
                                                              const std::vector<FaceSource>& sources,
                                                              const media::FaceModelPaths& models, FaceModels& slots) {
  const std::lock_guard serial(build_lock());
  const base::ProgressJob job("Gezichtsindex bijwerken…");
  // The file's text is kept: a build that changes nothing writes nothing, so
  // an unchanged tree costs no write and no disk sync of a large index.
  const fs::path index_path = face_index_path(tree_folder);
  const std::string before = base::read_whole_file(index_path).value_or(std::string());
  Index index = parse_face_index(before).value_or(Index{});
  drop_stale(index, sources);

  // What is known is fixed now: a source new to this run is done once, and a
  // photo two persons share is measured once for both.
  std::set<SourcePair> known;
  for (const Entry& e : index.entries) known.emplace(e.key, e.xref);
  const std::unordered_set<std::string> no_face(index.empty.begin(), index.empty.end());
  std::vector<const FaceSource*> todo;
  for (const FaceSource& s : sources) {
    if (no_face.contains(s.key) || !known.emplace(s.key, s.xref).second) continue;
    todo.push_back(&s);
  }

  std::unordered_map<std::string_view, std::optional<std::vector<float>>> measured;
  std::uint64_t added = 0;
  for (std::size_t i = 0; i < todo.size(); ++i) {
    const FaceSource& source = *todo[i];
    base::report_progress(base::tr_args("Gezichtsindex: {naam}", {{"naam", base::path_text(source.path.filename())}}),
                          i, todo.size());
    auto seen = measured.find(source.key);
    if (seen == measured.end()) {
      auto embedding = index_source(source, models, slots);
      if (!embedding) return std::unexpected(std::move(embedding.error()));
      seen = measured.emplace(source.key, std::move(*embedding)).first;
      if (!seen->second) index.empty.push_back(source.key);
    }
    if (!seen->second) continue;
    index.entries.push_back({source.xref, source.key, *seen->second});
    ++added;
  }

  if (const std::string after = face_index_text(index); after != before) {
    if (auto written = write_face_index_text(tree_folder, index_path, after); !written)
      return std::unexpected(written.error());
  }
  return counts_of(index, added);
}

}  // namespace virelda::faces
