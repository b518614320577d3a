#include "places/data_dir.hpp"

#include <system_error>

#include "base/program_folder.hpp"
#include "base/texts.hpp"

namespace virelda::places {

namespace {

bool entry_exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error) && !error;
}

// Names that cannot leave the folder they are joined to.
bool is_plain_file_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos;
}

}  // namespace

std::vector<std::filesystem::path> data_folders(const std::optional<std::filesystem::path>& resource_dir) {
  std::vector<std::filesystem::path> folders;
  if (const auto program = base::program_folder()) folders.push_back(*program / "data");
  if (resource_dir) folders.push_back(*resource_dir / "data");
#ifdef VIRELDA_DEV_DATA_ANCHOR
  // A fixed folder of the sources, written without its "..": the page may read
  // the layer files only through paths free of "..".
  folders.push_back((std::filesystem::path(VIRELDA_DEV_DATA_ANCHOR) / ".." / "data").lexically_normal());
#endif
  return folders;
}

std::optional<std::filesystem::path> find_data_file(const std::vector<std::filesystem::path>& folders,
                                                    std::string_view file_name) {
  for (const std::filesystem::path& folder : folders) {
    std::filesystem::path candidate = folder / file_name;
    if (entry_exists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> find_data_dir(const std::optional<std::filesystem::path>& resource_dir,
                                                   std::string_view file_name) {
  return find_data_file(data_folders(resource_dir), file_name);
}

std::optional<std::filesystem::path> gazetteer_dir(const std::optional<std::filesystem::path>& resource_dir) {
  const auto postcodes = find_data_dir(resource_dir, "postcodes.tsv");
  if (!postcodes) return std::nullopt;
  return postcodes->parent_path();
}

std::expected<std::string, std::string> geo_layer_path(const std::optional<std::filesystem::path>& resource_dir,
                                                       std::string_view name) {
  return geo_layer_path_in(gazetteer_dir(resource_dir), name);
}

std::expected<std::string, std::string> geo_layer_path_in(const std::optional<std::filesystem::path>& folder,
                                                          std::string_view name) {
  if (!folder) return std::unexpected(std::string("geo-data niet gevonden (data/)"));
  // A name that could climb out of the folder is refused before anything is
  // looked at, so no file outside the data folder is ever examined.
  if (!is_plain_file_name(name)) return std::unexpected(base::tr_args("{naam} ontbreekt", {{"naam", name}}));
  const std::filesystem::path path = *folder / name;
  if (entry_exists(path)) return base::path_text(path);
  return std::unexpected(base::tr_args("{naam} ontbreekt", {{"naam", base::path_text(path)}}));
}

}  // namespace virelda::places
