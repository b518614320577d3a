/*
 * Builds the names of media files in the family tree folder and brings files in under them. A name
 * starts as the person's surname, given name and birth date, is cleaned and shortened, and then
 * gets a suffix and the first counter free in both image folders. Bringing a file in takes two
 * steps: staging copies the bytes to a prepared write, and adding gives that copy its name and
 * then writes the record. Each step works out the name for itself, because the folders may change
 * between the two.
 */
#include "media/media_naming.hpp"

#include <unicode/uchar.h>

#include <array>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/not_found.hpp"
#include "app/person_row.hpp"
#include "base/file_name_limit.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/date.hpp"
#include "gedcom/events.hpp"
#include "gedcom/node.hpp"
#include "gedcom/person.hpp"
#include "gedcom/records.hpp"
#include "store/file_copy.hpp"
#include "store/media_paths.hpp"

namespace virelda::media {
namespace fs = std::filesystem;

namespace {

// Year, month and day of the birth (else christening) date, each part only
// when the date has it.
std::vector<std::string> birth_parts(const gedcom::Node& person) {
  const auto summary = gedcom::birth_summary(person);
  if (!summary) return {};
  const auto date = gedcom::first_date(gedcom::parse_date(summary->date));
  // Without a year the whole date is dropped, and below a day counts only when its month is known.
  // The parts therefore run from the year down without a gap: 12 May 1890 gives "1890", "05",
  // "12", and May 1890 gives "1890", "05".
  if (!date || !date->year) return {};
  std::vector<std::string> parts = {std::to_string(*date->year)};
  if (date->month) {
    parts.push_back(fmt::format("{:02}", *date->month));
    if (date->day) parts.push_back(fmt::format("{:02}", *date->day));
  }
  return parts;
}

// Covers the controls below 0x20, DEL at 0x7F and the second control block, 0x80 to 0x9F.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Characters that Windows refuses in names, and control characters (which
// would end a name early or garble a listing), become "-".
std::string replace_refused(std::string_view text) {
  // Both slashes are in the list, so a surname holding one cannot add a folder level when the name
  // is joined to a path.
  constexpr std::string_view kRefused = "\"*/:<>?\\|";
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t c = base::next_code_point(text, pos);
    // The range test must come before the cast: cut to one byte, U+012A would become 0x2A, the
    // "*", and a plain letter would be replaced.
    if (is_control(c) || (c < 0x80 && kRefused.find(static_cast<char>(c)) != std::string_view::npos)) {
      out += '-';
    } else if (c == base::kReplacementCharacter) {
      // Written out anew instead of copied, so whatever source bytes were decoded to this
      // character do not pass into the name.
      base::append_utf8(out, c);
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

// Runs of white space become one blank, and none is left at either end.
std::string collapse_spaces(std::string_view text) {
  std::string out;
  bool pending_blank = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t c = base::next_code_point(text, pos);
    if (base::is_unicode_space(c)) {
      // A blank is noted here and written only when another character follows. Leading space is
      // ignored because `out` is still empty, and trailing space is never written: "  Jan   Piet "
      // becomes "Jan Piet".
      pending_blank = !out.empty();
      continue;
    }
    if (pending_blank) out += ' ';
    pending_blank = false;
    out.append(text.substr(start, pos - start));
  }
  return out;
}

// Returns a view into `text`, which must outlive it. Only the ends are stripped, so "J.P. Maria."
// keeps its inner stops and becomes "J.P. Maria". Text of nothing but these characters gives an
// empty view.
std::string_view strip_blanks_commas_stops(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" ,.");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" ,.") - first + 1);
}

// The name without its last extension: ".." and names like ".thumbs" stay whole.
std::string_view file_stem(std::string_view name) {
  // Here the last stop is at index 1, so the cut below would leave a single ".".
  if (name == "..") return name;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return name;
  return name.substr(0, dot);
}

// True for 1 to `max_count` characters, counted as code points and not as bytes. Letters are those
// of Unicode, so "é" passes.
bool letters_and_digits(std::string_view text, std::size_t max_count) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) {
    const char32_t c = base::next_code_point(text, pos);
    // The count is tested while another character is at hand: with a limit of 10, ten pass and the
    // eleventh fails.
    if (count == max_count || !u_isalnum(static_cast<UChar32>(c))) return false;
  }
  return count > 0;
}

}  // namespace

// Returns a view into `given`. Stops do not cut, so "J.P. Maria" gives "J.P.", while ", Jan Piet"
// gives "Jan".
std::string_view first_given_name(std::string_view given) {
  const std::size_t start = given.find_first_not_of(" ,");
  if (start == std::string_view::npos) return {};
  const std::size_t end = given.find_first_of(" ,", start);
  return given.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::expected<std::string, std::string> person_file_stem(const gedcom::Document& document, std::string_view xref) {
  const gedcom::Record* person = gedcom::find_person(document, xref);
  if (person == nullptr) return std::unexpected(std::string(app::kPersonNotFound));
  const gedcom::NameParts name = gedcom::split_name((*person)->child_value("NAME"));
  std::string joined;
  // Empty parts are skipped together with their blank, so a person without a surname gets a name
  // that starts with the given name.
  auto add = [&joined](std::string_view part) {
    if (part.empty()) return;
    if (!joined.empty()) joined += ' ';
    joined += part;
  };
  add(base::to_upper(name.surname));
  add(first_given_name(name.given));
  for (const std::string& part : birth_parts(**person)) add(part);
  // Replacing comes before collapsing, so a tab, being a control character, turns into "-" and not
  // into a blank.
  const std::string cleaned = collapse_spaces(replace_refused(joined));
  // Shortening can leave a blank, comma or stop at the new end, so the ends are stripped again
  // after the fit.
  const std::string_view stem = strip_blanks_commas_stops(base::fit_file_name(strip_blanks_commas_stops(cleaned)));
  // A birth date alone is enough to pass: a person with no name but a known year gets a stem such
  // as "1890".
  if (stem.empty()) return std::unexpected(std::string(kPersonWithoutName));
  return std::string(stem);
}

std::set<std::string> folder_stems(const fs::path& folder) {
  std::set<std::string> stems;
  std::error_code error;
  // Listing errors land in `error` instead of being thrown. A folder that does not exist yet, as
  // before the first copy, gives an empty set and so leaves every counter free.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().native();
    if (!base::is_valid_utf8(name)) continue;
    stems.insert(base::to_lower(file_stem(name)));
  }
  return stems;
}

fs::path images_folder(const store::Project& project) { return store::media_base_folder(project) / "images"; }

fs::path originals_folder(const fs::path& images) { return images / "originals"; }

// The counter follows directly, giving "_GR01" or "_01". Since the suffix is part of the compared
// name, each of the three named kinds counts by itself and all others share one series.
std::string_view kind_suffix(std::string_view kind) {
  if (kind == "GRAVESTONE") return "_GR";
  if (kind == "HISTORICAL_DOCUMENT") return "_HD";
  if (kind == "MEMORIAL_CARD") return "_MC";
  return "_";
}

std::expected<fs::path, std::string> new_media_path(const store::Project& project, std::string_view xref,
                                                    std::string_view kind, std::string_view extension) {
  auto stem = person_file_stem(project.doc, xref);
  if (!stem) return std::unexpected(std::move(stem.error()));
  const fs::path folder = images_folder(project);
  std::set<std::string> taken = folder_stems(folder);
  // Crops kept in "originals" claim their numbers too. A stem present in both folders is simply
  // held once.
  taken.merge(folder_stems(originals_folder(folder)));
  const std::string prefix = *stem + std::string(kind_suffix(kind));
  // Takes the lowest free number, so a gap is filled: with 01 and 03 present the result is 02.
  // Nothing reserves the name; it holds only while the folders stay as they were read.
  for (int number = 1; number <= 99; ++number) {
    const std::string name = fmt::format("{}{:02}", prefix, number);
    if (!taken.contains(base::to_lower(name))) return folder / fmt::format("{}.{}", name, extension);
  }
  return std::unexpected(std::string(kTooManyFiles));
}

std::expected<fs::path, std::string> writable_media_path(const store::Project& project, const fs::path& path) {
  const fs::path folder = store::media_base_folder(project);
  // An empty base folder stands for the current one, and is spelled "." so that the containment
  // check has a folder to compare with.
  return store::contained_path(folder.empty() ? fs::path(".") : folder, path);
}

// Case does not matter: "JPG" and "jpeg" both give "JPEG". An extension outside the table, such as
// "webp", gives "WEBP".
std::string form_for_extension(std::string_view extension) {
  const std::string lower = base::to_lower(extension);
  constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kForms = {{{"jpg", "JPEG"},
                                                                                    {"jpeg", "JPEG"},
                                                                                    {"png", "PNG"},
                                                                                    {"gif", "GIF"},
                                                                                    {"bmp", "BMP"},
                                                                                    {"tif", "TIFF"},
                                                                                    {"tiff", "TIFF"},
                                                                                    {"pdf", "PDF"}}};
  for (const auto& [ext, form] : kForms)
    if (lower == ext) return std::string(form);
  return base::to_upper(extension);
}

std::string copy_extension(const fs::path& source) {
  const std::string name = source.filename().native();
  const std::size_t dot = name.rfind('.');
  if (name.empty() || name == ".." || dot == std::string::npos || dot == 0) return "jpg";
  const std::string_view extension = std::string_view(name).substr(dot + 1);
  if (!base::is_valid_utf8(extension)) return "jpg";
  std::string lower = base::to_lower(extension);
  // A name ending in a stop, such as "scan.", has an empty extension and fails this test, so it
  // becomes "jpg" as well; "Scan.PDF" keeps "pdf".
  return letters_and_digits(lower, 10) ? lower : "jpg";
}

namespace {

// The new file's name for the person and kind as the folder is now, inside
// the family tree folder.
std::expected<fs::path, std::string> person_media_name(const store::Project& project, std::string_view owner,
                                                       std::string_view kind, std::string_view extension) {
  auto target = new_media_path(project, owner, kind, extension);
  if (!target) return std::unexpected(std::move(target.error()));
  return writable_media_path(project, *target);
}

}  // namespace

std::expected<StagedMedia, std::string> stage_person_media(const store::Project& tree, std::string_view owner,
                                                           const fs::path& source, std::string_view kind) {
  std::string extension = copy_extension(source);
  // The counter found here is provisional. Asking for the name now reports an unknown or nameless
  // person, or a full series, before the slow copy starts, and tells which folder to copy beside.
  auto inside = person_media_name(tree, owner, kind, extension);
  if (!inside) return std::unexpected(std::move(inside.error()));
  std::error_code error;
  // Runs after the containment check, so no folder is made for a refused path, and before the
  // copy, which needs the folder. One that already exists is no error.
  fs::create_directories(inside->parent_path(), error);
  if (error) return std::unexpected(error.message());
  auto copy = store::prepare_file_copy(source, *inside);
  if (!copy) return std::unexpected(store::copy_error_text(copy.error()));
  return StagedMedia{.file = std::move(*copy), .extension = std::move(extension)};
}

std::expected<CopiedMedia, std::string> add_person_media(store::Project& project, std::string_view owner,
                                                         std::string_view kind, std::optional<std::string_view> title,
                                                         StagedMedia& staged) {
  // Chosen anew, since another file may have taken the provisional number after staging. The
  // staged extension is used, so the name matches the file that was copied.
  auto target = person_media_name(project, owner, kind, staged.extension);
  if (!target) return std::unexpected(std::move(target.error()));
  // The file is placed before the record is made: when placing fails, the document has not been
  // changed and no record names a missing file.
  if (auto placed = staged.file.place_new(target->filename().native()); !placed)
    return std::unexpected(store::copy_error_text(placed.error().code));
  const std::string_view given = title ? gedcom::trim_unicode(*title) : std::string_view();
  const std::string shown = given.empty() ? base::path_text(target->stem()) : std::string(given);
  // A historical document is never the picture that stands for a person.
  const bool primary = !has_own_photo(project.doc, owner) && kind != "HISTORICAL_DOCUMENT";
  CopiedMedia copied{.xref = {}, .file = store::relative_media_path(project, *target)};
  // `primary` had to be settled before this call, because afterwards the person's new link would
  // itself be found by has_own_photo.
  copied.xref = gedcom::add_media_record(project.doc, {.owner = owner,
                                                       .file = copied.file,
                                                       .form = form_for_extension(staged.extension),
                                                       .title = shown,
                                                       .kind = kind,
                                                       .primary = primary});
  return copied;
}

// Runs both steps in one go, for callers that need not keep the slow copy apart from the change to
// the tree.
std::expected<CopiedMedia, std::string> copy_in_person_media(store::Project& project, std::string_view owner,
                                                             const fs::path& source, std::string_view kind,
                                                             std::optional<std::string_view> title) {
  auto staged = stage_person_media(project, owner, source, kind);
  if (!staged) return std::unexpected(std::move(staged.error()));
  return add_person_media(project, owner, kind, title, *staged);
}

bool has_own_photo(const gedcom::Document& document, std::string_view xref) {
  const gedcom::Record* person = gedcom::find_person(document, xref);
  if (person == nullptr) return false;
  for (const std::string& obje : (*person)->child_values("OBJE")) {
    const gedcom::Record* media = gedcom::find_record(document.records, obje);
    // One link that is not a family photo settles it. A person with nothing but family photos gets
    // false, so their next photo can still become the primary one.
    if (media == nullptr || !app::is_family_photo(**media)) return true;
  }
  return false;
}

}  // namespace virelda::media
