#pragma once
// JSON text as the hosts send it.

#include <string>

#include "app/command.hpp"
#include "app/json_args.hpp"

namespace virelda::bridge {

// Compact JSON that never fails on its text: invalid UTF-8 in a text (a file
// name from another system, say) becomes U+FFFD instead of failing the whole
// answer. Only running out of memory can still throw.
[[nodiscard]] std::string dump_json(const app::json& value);

// The value of a result, or its error text as a JSON string.
[[nodiscard]] std::string dump_result(const app::Result& result);
// The same, appended to `out`, so a large answer is copied only once, with
// room left for a few closing characters.
void append_result(std::string& out, const app::Result& result);

}  // namespace virelda::bridge
