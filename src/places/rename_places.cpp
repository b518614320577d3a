/*
 * Applies the place spellings a user chose to a tree. from_json reads one pair and read_value a
 * whole list, both reporting bad input as error text; require_single_line_names checks the new
 * texts, and rename_places writes them to the project's document. Reading and checking touch no
 * project, so bad input can be refused before an edit step starts.
 */
#include "places/rename_places.hpp"

#include <span>

#include "app/app_state.hpp"
#include "app/single_line.hpp"
#include "gedcom/place_text.hpp"

namespace virelda::places {

namespace {

// A text that may be null.
app::RecordField optional_text(std::string_view name, std::optional<std::string>& target) {
  // The reader returns an error text, or nothing on success. It holds a reference to target, so
  // the field must not outlive the pair it fills.
  return {name, [&target](const app::json& value) -> std::optional<std::string> {
            if (value.is_null()) {
              target.reset();
              return std::nullopt;
            }
            auto text = app::read_value(value, static_cast<std::string*>(nullptr));
            if (!text) return std::move(text.error());
            target = std::move(*text);
            return std::nullopt;
          }};
}

}  // namespace

bool from_json(const app::json& j, RenamePair& pair, std::string& error) {
  const app::RecordField fields[] = {app::field("from", pair.from), app::field("to", pair.to),
                                     optional_text("former", pair.former)};
  // In the object form a missing former means none; the array form has all three.
  const bool former_left_out = j.is_object() && !j.contains("former");
  // former stands last in fields, so a span of two leaves out just that one.
  return app::read_record(j, "RenamePair", std::span<const app::RecordField>(fields, former_left_out ? 2 : 3), error);
}

std::expected<std::vector<RenamePair>, std::string> read_value(const app::json& value, std::vector<RenamePair>*) {
  std::vector<RenamePair> pairs;
  if (auto failed = app::field("pairs", pairs).read(value)) return std::unexpected(std::move(*failed));
  return pairs;
}

std::expected<void, std::string> require_single_line_names(const std::vector<RenamePair>& pairs) {
  for (const RenamePair& pair : pairs) {
    if (auto checked = app::require_single_line("to", pair.to); !checked) return checked;
  }
  return {};
}

std::uint64_t rename_places(store::Project& project, const std::vector<RenamePair>& pairs) {
  app::EditStep step(project);
  std::uint64_t total = 0;
  for (const RenamePair& pair : pairs) {
    // Skips the whole pair, so a former name in it is not noted either.
    if (pair.from == pair.to) continue;
    // With A to B and then B to C, a value A ends as C and counts twice in the total.
    total += gedcom::rename_place(project.doc, pair.from, pair.to,
                                  pair.former ? std::optional<std::string_view>(*pair.former) : std::nullopt);
  }
  step.commit();
  return total;
}

}  // namespace virelda::places
