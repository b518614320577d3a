#include "bridge/json_output.hpp"

namespace virelda::bridge {

std::string dump_json(const app::json& value) {
  return value.dump(-1, ' ', false, app::json::error_handler_t::replace);
}

std::string dump_result(const app::Result& result) {
  return result ? dump_json(*result) : dump_json(app::json(result.error()));
}

}  // namespace virelda::bridge
