#include "app/residence_edits.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "app/media_edits.hpp"
#include "app/single_line.hpp"
#include "base/ascii_case.hpp"
#include "base/texts.hpp"
#include "gedcom/events.hpp"

namespace virelda::app {

namespace {

// Phase, place and date each become the value of one line of the file, and
// the phase must be one the editor and the map show: a residence of any
// other phase would be written where nothing ever shows it again. A phase is
// known without regard to ASCII case, as the residences are read; the answer
// is its own spelling, so the line written is the one the readers expect.
std::expected<std::string_view, std::string> checked_phase(std::string_view phase, std::string_view place,
                                                           std::optional<std::string_view> date) {
  auto checked = date ? require_single_line({{"phase", phase}, {"place", place}, {"date", *date}})
                      : require_single_line({{"phase", phase}, {"place", place}});
  if (!checked) return std::unexpected(std::move(checked.error()));
  const auto known = std::ranges::find_if(gedcom::kResidencePhases, [phase](std::string_view known_phase) {
    return base::ascii_equal_ignoring_case(known_phase, phase);
  });
  if (known == gedcom::kResidencePhases.end()) return std::unexpected(base::tr_args(kUnknownPhase, {{"fase", phase}}));
  return *known;
}

// The date to write: the one given, else the one the residence has now.
std::string date_to_write(const gedcom::Node& person, std::string_view phase, std::optional<std::string_view> date) {
  if (date) return std::string(*date);
  const std::optional<gedcom::EventSummary> current = gedcom::residence_summary(person, phase);
  return current ? current->date : std::string();
}

// Writes the residence into `record`; true when the record changed.
bool put_residence_into(gedcom::Record& record, std::string_view phase, std::string_view place, std::string_view date) {
  const gedcom::Record before = record;
  gedcom::put_residence(record.edit(), phase, place, date);
  return !(record == before);
}

// The position of the first record of each wanted xref, found in one pass so
// that a long selection does not scan the tree once per person.
std::unordered_map<std::string_view, std::size_t> first_records(const gedcom::Document& document,
                                                                const std::vector<std::string>& xrefs) {
  constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();
  std::unordered_map<std::string_view, std::size_t> positions;
  for (const std::string& xref : xrefs) positions.try_emplace(xref, kNotFound);
  std::size_t left = positions.size();
  for (std::size_t i = 0; i < document.records.size() && left > 0; ++i) {
    const gedcom::CompactString& xref = document.records[i]->xref;
    if (!xref.has_value()) continue;
    const auto it = positions.find(xref.view());
    if (it == positions.end() || it->second != kNotFound) continue;
    it->second = i;
    --left;
  }
  std::erase_if(positions, [](const auto& entry) { return entry.second == kNotFound; });
  return positions;
}

}  // namespace

std::expected<void, std::string> set_person_residence(AppState& state, std::string_view xref,
                                                      std::string_view given_phase, std::string_view place,
                                                      std::string_view date) {
  const auto phase = checked_phase(given_phase, place, date);
  if (!phase) return std::unexpected(phase.error());
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  gedcom::Record* record = gedcom::find_record((*project)->doc.records, xref);
  if (record == nullptr) return std::unexpected(std::string(kPersonNotFound));
  EditStep step(**project);
  if (put_residence_into(*record, *phase, place, date)) step.commit();
  return {};
}

std::expected<std::size_t, std::string> set_residence_of_all(AppState& state, const std::vector<std::string>& xrefs,
                                                             std::string_view given_phase, std::string_view place,
                                                             std::optional<std::string_view> date) {
  const auto phase = checked_phase(given_phase, place, date);
  if (!phase) return std::unexpected(phase.error());
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  const auto positions = first_records((*project)->doc, xrefs);
  EditStep step(**project);
  std::size_t count = 0;
  bool changed = false;
  for (const std::string& xref : xrefs) {
    const auto it = positions.find(xref);
    if (it == positions.end()) continue;
    gedcom::Record& record = (*project)->doc.records[it->second];
    changed |= put_residence_into(record, *phase, place, date_to_write(*record, *phase, date));
    ++count;
  }
  if (changed) step.commit();
  return count;
}

}  // namespace virelda::app
