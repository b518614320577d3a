/*
 * Passes side-file text to the application's JSON parser and returns its result unchanged.
 */
#include "media/side_file_json.hpp"

#include "app/json_parse.hpp"

namespace virelda::media {

std::optional<app::json> parse_side_file(std::string_view text) { return app::parse_json(text, app::kAllLevels); }

}  // namespace virelda::media
