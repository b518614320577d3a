#include "merge/media_comparison.hpp"
namespace virelda::merge {
std::map<std::string, std::vector<MergeChange>, std::less<>> compare_media(const store::Project&, const std::filesystem::path&, const std::vector<gedcom::Record>&, const MediaInputs&, MergeStats&, MergeSideTables&, UniqueIds&) { return {}; }
}
