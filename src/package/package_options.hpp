#pragma once
// The export view's choices, sent with every package command as `options`.
// The texts that name a choice (`scope`, `living`, `target`, `page_mode`) are
// read here, once, into their types; any other text is refused with the
// field, the texts it takes and the value sent, so that a mistyped choice
// never quietly means another. Every field but `scope` has a default, so the
// view may leave fields out, by name or from the end of the array form.

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "app/json_args.hpp"
#include "pdf/report_choices.hpp"

namespace virelda::package {

// Whose persons the package holds: everybody, or the root person alone, with
// its nearest family, its ancestors, its descendants or both.
enum class PackageScope { All, Person, Family, Ancestors, Descendants, Both };
// Living persons: exported like everybody else, shown with their name only,
// or left out.
enum class LivingChoice { Show, Private, Omit };
// Where the package goes: a ZIP file, a new folder, or one single file.
enum class TargetKind { Zip, Folder, File };

inline constexpr std::array<app::TextChoice<PackageScope>, 6> kPackageScopes{{
    {"all", PackageScope::All},
    {"person", PackageScope::Person},
    {"family", PackageScope::Family},
    {"ancestors", PackageScope::Ancestors},
    {"descendants", PackageScope::Descendants},
    {"both", PackageScope::Both},
}};
inline constexpr std::array<app::TextChoice<LivingChoice>, 3> kLivingChoices{
    {{"show", LivingChoice::Show}, {"private", LivingChoice::Private}, {"omit", LivingChoice::Omit}}};
inline constexpr std::array<app::TextChoice<TargetKind>, 3> kTargetKinds{
    {{"zip", TargetKind::Zip}, {"folder", TargetKind::Folder}, {"file", TargetKind::File}}};

constexpr std::span<const app::TextChoice<PackageScope>> text_choices(PackageScope*) { return kPackageScopes; }
constexpr std::span<const app::TextChoice<LivingChoice>> text_choices(LivingChoice*) { return kLivingChoices; }
constexpr std::span<const app::TextChoice<TargetKind>> text_choices(TargetKind*) { return kTargetKinds; }

// What the PDF part of a package shows.
struct PdfPart {
  bool text = false;
  bool chart = false;
  bool photos = false;
  bool radial = false;
  bool map = false;
  pdf::PageMode page_mode = pdf::PageMode::Fit;
  std::vector<std::string> family_photos;  // OBJE xrefs that get a page

  friend bool operator==(const PdfPart&, const PdfPart&) = default;
};

struct PackageOptions {
  PackageScope scope = PackageScope::All;
  std::string xref;               // the root person, at-signs included
  std::uint64_t generations = 0;  // 0: no limit
  bool spouses = false;
  bool siblings = false;
  LivingChoice living = LivingChoice::Show;
  bool notes = true;
  bool pdf = false;
  bool ged551 = false;
  bool ged7 = false;
  bool html = false;
  std::vector<std::string> kinds;  // media kinds that travel along
  bool primary_only = false;
  bool originals = false;
  PdfPart pdf_opts;
  // Left out, a folder: the one destination that never replaces a file.
  TargetKind target = TargetKind::Folder;
  std::string out_path;
  std::string base_name;

  friend bool operator==(const PackageOptions&, const PackageOptions&) = default;
};

// The record or the reason it does not read ("missing field `scope`",
// "invalid type: null, expected struct PackageOptions", `app::unknown_choice`
// for a text outside its choices, ...).
[[nodiscard]] std::expected<PackageOptions, std::string> deserialize_package_options(const app::json& value);
[[nodiscard]] std::expected<PdfPart, std::string> deserialize_pdf_part(const app::json& value);

// The forms `app::read_argument` reads a command's `options` with.
[[nodiscard]] bool from_json(const app::json& value, PackageOptions& options, std::string& error);
[[nodiscard]] bool from_json(const app::json& value, PdfPart& part, std::string& error);

}  // namespace virelda::package
