#include "bridge/json_output.hpp"

namespace virelda::bridge {

std::string dump_json(const app::json& value) {
  return value.dump(-1, ' ', false, app::json::error_handler_t::replace);
}

std::string dump_result(const app::Result& result) {
  return result ? result->dump() : dump_json(app::json(result.error()));
}

void append_result(std::string& out, const app::Result& result) {
  if (result)
    result->append_dump(out);
  else
    out += dump_json(app::json(result.error()));
}

}  // namespace virelda::bridge
