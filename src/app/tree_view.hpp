#pragma once
// The data of the tree chart: a person with its ancestors above (numbered
// Kekule-wise: the root 1, the father of k 2k, the mother 2k + 1, each
// person's parents those of its birth family) and its descendants with their
// partners below.
//
// The walks are bounded whatever the arguments and the data say:
// - ancestors go at most 31 generations up, the last whose numbers fit 32
//   bits; descendants at most 64 generations down;
// - a person already on the line being walked (someone recorded as their own
//   ancestor or descendant) is not entered again, so a loop in the data ends;
// - the ancestor walk stops at the first empty generation;
// - one chart holds about kMaxTreeBoxes person boxes at most: past that no
//   further ancestors are listed, and descendants are shown without their
//   families (a CHIL line repeated in every generation, or a large pedigree
//   collapse, could otherwise multiply a chart beyond any memory).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.hpp"
#include "app/json_args.hpp"
#include "gedcom/record_index.hpp"
#include "store/project.hpp"

namespace virelda::app {

inline constexpr std::uint64_t kMaxAncestorGenerations = 31;
inline constexpr std::uint64_t kMaxDescendantGenerations = 64;
inline constexpr std::size_t kMaxTreeBoxes = 200'000;

// One box of the chart (also the person of the relationship view).
struct TreePerson {
  std::string xref;
  std::string given;
  std::string surname;
  std::string suffix;  // gedcom::name_suffix: "Jr.", "III"; in JSON only when there is one
  std::string sex;
  std::string birth;  // the year only, as decimal text; empty without one
  std::string death;
  std::optional<std::string> photo;                 // primary_photo_path
  std::map<std::string, std::string> phase_photos;  // _PHASE -> path, in byte order

  friend bool operator==(const TreePerson&, const TreePerson&) = default;
};

struct AncestorEntry {
  std::uint32_t kekule = 1;
  TreePerson person;
  std::string marriage;  // date text of the parents' marriage
};

struct TreeNode;

struct TreeFamily {
  std::string fam;
  std::optional<TreePerson> spouse;
  std::string marriage;  // date text
  std::vector<TreeNode> children;
};

struct TreeNode {
  TreePerson person;
  std::vector<TreeFamily> families;  // empty at the depth limit
};

struct TreeView {
  TreePerson root;
  std::vector<AncestorEntry> ancestors;  // the root first, then by generation and number
  TreeNode descendants;
};

void to_json(json& j, const TreePerson& person);
// A TreePerson or null: the writer for partners and optional boxes.
void to_json(json& j, const AncestorEntry& entry);
void to_json(json& j, const TreeFamily& family);
void to_json(json& j, const TreeNode& node);
void to_json(json& j, const TreeView& view);

// The box of the person whose xref this is; nothing when the first record
// carrying it is missing or no INDI.
[[nodiscard]] std::optional<TreePerson> tree_person(const store::Project& project, const gedcom::RecordIndex& records,
                                                    std::string_view xref);
[[nodiscard]] std::optional<TreePerson> tree_person(const store::Project& project, std::string_view xref);

// The person with `depth` generations of families and children below;
// nothing when tree_person gives nothing.
[[nodiscard]] std::optional<TreeNode> descendant_node(const store::Project& project, const gedcom::RecordIndex& records,
                                                      std::string_view xref, std::uint64_t depth);
[[nodiscard]] std::optional<TreeNode> descendant_node(const store::Project& project, std::string_view xref,
                                                      std::uint64_t depth);

// The chart of an open tree; "persoon niet gevonden" when the xref names no
// INDI. Only reads the tree.
[[nodiscard]] std::expected<TreeView, std::string> tree_view_of(const store::Project& project,
                                                                const gedcom::RecordIndex& records,
                                                                std::string_view xref, std::uint64_t up,
                                                                std::uint64_t down);
[[nodiscard]] std::expected<TreeView, std::string> tree_view_of(const store::Project& project, std::string_view xref,
                                                                std::uint64_t up, std::uint64_t down);
// The body of get_tree: locks the open tree ("geen bestand geopend") for the
// whole walk.
[[nodiscard]] std::expected<TreeView, std::string> build_tree_view(AppState& state, std::string_view xref,
                                                                   std::uint64_t up, std::uint64_t down);

}  // namespace virelda::app
