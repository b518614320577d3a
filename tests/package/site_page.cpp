// Writes the HTML page of a package for the browser tests of the viewer page:
//   package_site_page TREE OUT [ROOT]
// The package holds every person of the tree in TREE, living persons with
// their name only, and media of every kind. The page goes to OUT/index.html,
// the media files under OUT by their names inside the package. ROOT, an xref,
// is the page's root person; with VIRELDA_LANG=nl the page is in Dutch.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include "base/texts.hpp"
#include "package/html_site.hpp"
#include "package/package_media.hpp"
#include "package/package_plan.hpp"
#include "store/project.hpp"

namespace fs = std::filesystem;
using namespace virelda;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: package_site_page TREE OUT [ROOT]\n";
    return 2;
  }
  const char* lang = std::getenv("VIRELDA_LANG");
  base::DUTCH = lang != nullptr && std::string_view(lang) == "nl";
  const auto tree = store::open_document(argv[1]);
  if (!tree) {
    std::cerr << tree.error() << '\n';
    return 1;
  }
  package::PackageOptions options;
  options.scope = package::PackageScope::All;
  options.living = package::LivingChoice::Private;
  options.html = true;
  options.kinds = {"PORTRAIT", "MEMORIAL_CARD", "GRAVESTONE", "HISTORICAL_DOCUMENT", "FAMILY_PHOTO"};
  const auto plan = package::plan_package(*tree, options);
  if (!plan) {
    std::cerr << plan.error() << '\n';
    return 1;
  }
  const std::optional<std::string> root = argc > 3 ? std::optional<std::string>(argv[3]) : std::nullopt;
  const fs::path out = argv[2];
  fs::create_directories(out);
  for (const package::MediaFile& file : package::package_media_files(plan->media)) {
    fs::create_directories((out / file.name).parent_path());
    fs::copy_file(file.path, out / file.name, fs::copy_options::overwrite_existing);
  }
  std::ofstream(out / "index.html", std::ios::binary)
      << package::write_html_site(*plan, "Familie <de Vries> & co", root);
  return 0;
}
