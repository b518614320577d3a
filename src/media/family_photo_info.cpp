/*
 * Gathers what is known of one photo record: its file, picture measures, tagged persons, possible
 * years and missing relatives. A missing or unreadable file becomes a warning in `quality`, and
 * the work goes on with the tags. `picture_quality` tries the cache file first and decodes when
 * that gives nothing. The xrefs collected from the tags feed the year estimate, which in turn
 * feeds the date check and the search for missing relatives.
 */
#include "media/family_photo_info.hpp"

#include <sys/stat.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/read_file.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/person.hpp"
#include "media/family_hints.hpp"
#include "media/image_decode.hpp"
#include "media/image_library.hpp"
#include "media/photo_quality.hpp"
#include "media/photo_tags.hpp"
#include "media/side_file_json.hpp"
#include "media/side_file_key.hpp"
#include "media/thumbnails.hpp"
#include "store/media_paths.hpp"
#include "store/side_files.hpp"

namespace virelda::media {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFileMissing = "bestand ontbreekt";
constexpr std::string_view kUnreadable = "kan foto niet lezen";

// A cache file that cannot be read, does not parse or has the wrong shape gives nothing, just as
// an absent one does, so the caller measures the photo again and writes the cache anew.
std::optional<QualityCache> read_quality_cache(const fs::path& file) {
  const auto bytes = base::read_whole_file(file);
  if (!bytes) return std::nullopt;
  const auto value = parse_side_file(*bytes);
  if (!value) return std::nullopt;
  QualityCache cache;
  std::string error;
  if (!from_json(*value, cache, error)) return std::nullopt;
  return cache;
}

// The measures of the picture: from the cache when it holds them, else from
// the decoded photo, kept for next time; none when the photo does not decode,
// which is not kept, so the next call tries again.
std::optional<QualityCache> picture_quality(const fs::path& tree_folder, const fs::path& path,
                                            const std::string& path_text, std::uint64_t size) {
  const fs::path cache_file = quality_cache_path(tree_folder, path_text, size);
  if (auto cached = read_quality_cache(cache_file)) return cached;
  const auto image = load_image_cached(path);
  if (!image) return std::nullopt;
  QualityCache quality;
  // A photo that loaded can still raise a libvips error while its pixels are measured. It then
  // counts as unreadable, and no cache file is written for it.
  try {
    quality = image_quality(**image);
  } catch (const vips::VError&) {
    forget_image_error();
    return std::nullopt;
  }
  (void)store::write_side_file(tree_folder, cache_file, app::json(quality).dump());
  return quality;
}

// A year written as a whole number ("1930", "+1930", "-5"), blanks around it
// allowed; dates such as "ABT 1930" are none.
std::optional<std::int32_t> plain_year(std::string_view text) {
  text = gedcom::trim_unicode(text);
  // `std::from_chars` takes a minus sign but no plus, so the plus is removed by hand. Without the
  // second test "+-5" would then pass as -5.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
  }
  std::int32_t year = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
  // The whole text must be used up: in "1930 ca" parsing stops at the blank, so it is no year. A
  // number too large for 32 bits is refused through `error`.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return year;
}

}  // namespace

fs::path quality_cache_path(const fs::path& tree_folder, std::string_view path_text, std::uint64_t size) {
  std::string bytes = base::to_lower(path_text);
  bytes += '\xFF';
  append_u64_le(bytes, size);
  return tree_folder / kThumbnailFolder / ("quality_" + side_file_key(bytes) + ".json");
}

std::optional<FamilyPhotoInfo> family_photo_info(const store::Project& project, const gedcom::RecordIndex& records,
                                                 const gedcom::Node& record) {
  if (!record.xref.has_value()) return std::nullopt;
  FamilyPhotoInfo info;
  info.xref = record.xref.str();
  info.file = std::string(record.child_value("FILE"));
  const fs::path tree_folder = store::media_base_folder(project);
  const fs::path path = store::resolve_media_path(tree_folder, info.file);
  info.path = base::path_text(path);
  info.title = std::string(record.child_value("TITL"));
  info.date = std::string(record.child_value("_DATE"));

  // Only a regular file is a photo: a pipe would hold up whoever reads it,
  // and a device never ends.
  struct stat file_info {};
  // The order matters: `stat` fills `file_info`, and its size is used further down only when
  // `exists` came out true.
  info.exists = store::media_exists(path) && ::stat(path.c_str(), &file_info) == 0 && S_ISREG(file_info.st_mode);
  if (!info.exists) {
    info.quality.push_back(base::tr(kFileMissing));
  } else if (const std::optional<QualityCache> quality =
                 picture_quality(tree_folder, path, info.path, static_cast<std::uint64_t>(file_info.st_size))) {
    info.width = quality->width;
    info.height = quality->height;
    // This assignment replaces the list, so it has to come before the warnings on tags and years,
    // which are appended.
    info.quality = quality_warnings(*quality);
  } else {
    info.quality.push_back(base::tr(kUnreadable));
  }

  std::vector<std::string> xrefs;
  for (TagLink& link : photo_tags(records.document(), info.xref)) {
    // Taken before the checks below, so a person tagged without a rectangle still counts for the
    // year estimate and is not listed as missing.
    xrefs.push_back(link.xref);
    const gedcom::Node* person = link.xref.empty() ? nullptr : records.find_person(link.xref);
    if (person == nullptr || !link.rect) continue;
    // A small rectangle only adds a warning; the tag itself is still listed. A rectangle of
    // 119×300 warns, one of 120×120 does not.
    if (link.rect->w < kMinTagSide || link.rect->h < kMinTagSide) {
      const gedcom::NameParts name = gedcom::name_parts_of(*person);
      info.quality.push_back(base::tr_args("{naam}: uitsnede erg klein ({breedte}×{hoogte} px)",
                                           {{"naam", base::to_upper(name.surname) + " " + name.given},
                                            {"breedte", std::to_string(link.rect->w)},
                                            {"hoogte", std::to_string(link.rect->h)}}));
    }
    info.tags.push_back({app::person_row(project, records, *person), *link.rect});
  }

  info.estimate = year_estimate(records.document(), xrefs);
  const YearEstimate& period = info.estimate;
  if (period.conflict) {
    info.quality.push_back(base::tr_args("onmogelijke combinatie: iemand geboren in {a} en iemand overleden in {b}",
                                         {{"a", std::to_string(*period.from)}, {"b", std::to_string(*period.to)}}));
  }
  // The bounds themselves are inside: for 1900–1930 the year 1930 passes and 1931 warns. Should
  // `from` be later than `to`, say 1950 and 1930, each year falls outside and gets this warning
  // too.
  if (const auto year = plain_year(info.date);
      year && period.from && period.to && (*year < *period.from || *year > *period.to)) {
    info.quality.push_back(base::tr_args(
        "datum {jaar} valt buiten de geschatte periode {a}–{b}",
        {{"jaar", std::to_string(*year)}, {"a", std::to_string(*period.from)}, {"b", std::to_string(*period.to)}}));
  }
  info.missing = missing_family_members(project, records, xrefs, info.estimate);
  return info;
}

}  // namespace virelda::media
