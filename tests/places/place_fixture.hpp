#pragma once
// A small gazetteer and trees for the places tests: two Gents (Belgium, whose
// two postcodes fold into one town, and a made-up one in the Netherlands),
// Lille in France and in Belgium, Lier, Brugge and Amsterdam.

#include <filesystem>
#include <string>
#include <string_view>

#include "gedcom/tree_text.hpp"
#include "places/gazetteer.hpp"
#include "store/project.hpp"

namespace virelda::places::testing {

inline constexpr std::string_view kPostcodes =
    "country\tpostcode\tname\tregion\tlat\tlon\n"
    "BELGIUM\t9000\tGent\tOost-Vlaanderen\t51.05\t3.72\n"
    "BELGIUM\t9030\tGent\tOost-Vlaanderen\t51.09\t3.68\n"
    "BELGIUM\t8000\tBrugge\tWest-Vlaanderen\t51.21\t3.22\n"
    "NETHERLANDS\t1011\tAmsterdam\tNoord-Holland\t52.37\t4.9\n";

inline constexpr std::string_view kCities =
    "name\tgeonameid\tcountry\tregion\tlat\tlon\tpopulation\n"
    "Gent\t1\tNETHERLANDS\tZeeland\t51.3\t3.9\t500\n"
    "Lille\t2\tFRANCE\tHauts-de-France\t50.63\t3.06\t230000\n"
    "Lille\t3\tBELGIUM\tAntwerpen\t51.24\t4.82\t16000\n"
    "Lier\t4\tBELGIUM\tAntwerpen\t51.13\t4.57\t36000\n";

inline const Gazetteer& small_gazetteer() {
  static const Gazetteer gazetteer = build_gazetteer(kPostcodes, kCities);
  return gazetteer;
}

// A project of these GEDCOM lines whose tree file lies in `folder`, so that
// its "places.json" is that folder's.
inline store::Project project_in(const std::filesystem::path& folder, std::string_view tree) {
  store::Project project;
  project.doc = gedcom::testing::document_from_text(tree);
  project.path = folder / "tree.ged";
  return project;
}

}  // namespace virelda::places::testing
