#pragma once
// JSON text as the hosts send it.

#include <string>

#include "app/json_args.hpp"

namespace virelda::bridge {

// Compact JSON that never throws: invalid UTF-8 in a text (a file name from
// another system, say) becomes U+FFFD instead of failing the whole answer.
[[nodiscard]] std::string dump_json(const app::json& value);

}  // namespace virelda::bridge
