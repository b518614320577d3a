/*
 * Reads page messages into PageCall values and writes results and events as script text, without
 * touching the web view. The id taken from a message is the one reply_script writes back, which
 * lets the page match an answer to its call.
 */
#include "shell/message_channel.hpp"

#include "app/json_parse.hpp"
#include "bridge/invoke.hpp"
#include "bridge/json_output.hpp"

namespace virelda::shell {

std::expected<PageCall, std::string> read_page_call(std::string_view message_json) {
  const std::optional<app::json> parsed = app::parse_json(message_json);
  if (!parsed || !parsed->is_object()) return std::unexpected("message is no object");
  const app::json& message = *parsed;
  const auto id = message.find("id");
  // Zero needs its own test, since it is an unsigned number too; -1 and "7" fail the type test.
  if (id == message.end() || !id->is_number_unsigned() || id->get<std::uint64_t>() == 0) {
    return std::unexpected("message has no id");
  }
  const auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return std::unexpected("message has no command");
  PageCall call{id->get<std::uint64_t>(), cmd->get<std::string>(), app::json::object()};
  const auto args = message.find("args");
  if (args != message.end() && !args->is_null()) call.args = *args;
  return call;
}

std::string reply_script(std::uint64_t id, const app::Result& result) {
  // JSON is a JavaScript expression, so the value goes in as it is.
  std::string script =
      "window.__vireldaReply&&window.__vireldaReply(" + std::to_string(id) + (result ? ",true," : ",false,");
  // For id 7 and a good result the call reads __vireldaReply(7,true,VALUE).
  bridge::append_result(script, result);
  script += ')';
  return script;
}

std::string event_script(std::string_view name, std::string_view json_payload) {
  // The name is dumped as JSON to get its quotes and escapes; the payload is JSON text already,
  // and quoting it again would hand the page a string.
  return "window.__vireldaEvent&&window.__vireldaEvent(" + bridge::dump_json(std::string(name)) + "," +
         std::string(json_payload) + ")";
}

bool is_host_call(std::string_view cmd) { return cmd.starts_with("shell:"); }

}  // namespace virelda::shell
