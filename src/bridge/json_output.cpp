#include "bridge/json_output.hpp"

namespace virelda::bridge {

std::string dump_json(const app::json& value) {
  return value.dump(-1, ' ', false, app::json::error_handler_t::replace);
}

std::string dump_result(const app::Result& result) {
  return result ? result->dump() : dump_json(app::json(result.error()));
}

void append_result(std::string& out, const app::Result& result) {
  if (result) {
    // Room for what the host puts around the answer too, so that an answer of
    // 80 MB is not copied again when the line or script is closed.
    constexpr std::size_t kClosingRoom = 64;
    if (const std::size_t size = result->text_size(); size > 0) out.reserve(out.size() + size + kClosingRoom);
    result->append_dump(out);
  } else
    out += dump_json(app::json(result.error()));
}

}  // namespace virelda::bridge
