#pragma once
// The places view's rows: every distinct place text of the tree with its
// count, whether it has coordinates, a proposed modern spelling with
// alternatives, and how sure the proposal is ("zeker", "ok", "keuze", "geen").

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "places/gazetteer.hpp"
#include "places/place_row.hpp"
#include "store/project.hpp"

namespace virelda::places {

struct PlaceListRow {
  std::string raw;
  std::size_t count = 0;
  bool canonical = false;  // the text has a name and a country part
  bool has_coords = false;
  std::optional<PlaceRow> proposal;
  std::vector<PlaceRow> alternatives;
  std::string status;
};

[[nodiscard]] std::vector<PlaceListRow> build_place_list(const store::Project& project, const Gazetteer* gazetteer);

void to_json(json& j, const PlaceListRow& row);

}  // namespace virelda::places
