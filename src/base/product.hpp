#pragma once
// Who made a file: the one place that names the program, its maker, version and
// web site. Headers, backup comments, the about box and exported pages read it
// here so that they can never disagree.

#include <string_view>

namespace virelda::base::product {

inline constexpr std::string_view kName = "Virelda";
inline constexpr std::string_view kMaker = "Quillmar";
// Maker and product name joined by one blank.
inline constexpr std::string_view kFullName = "Quillmar Virelda";
inline constexpr std::string_view kVersion = "1.0.2";
inline constexpr std::string_view kWebsite = "https://virelda.example";
// The web site as a bare host name, without scheme or path: the watermark in
// the footer of the exported pages.
inline constexpr std::string_view kWatermark = [] {
  const std::string_view host = kWebsite.substr(kWebsite.find("//") + 2);
  return host.substr(0, host.find('/'));
}();
// Where to ask for a licence that allows commercial use.
inline constexpr std::string_view kLicensingContact = "licensing@virelda.example";

}  // namespace virelda::base::product
