#include "shell/page_channel.hpp"

#include <memory>
#include <utility>

#include "base/progress.hpp"
#include "bridge/invoke.hpp"
#include "bridge/process_memory.hpp"
#include "shell/host_calls.hpp"
#include "shell/message_channel.hpp"
#include "store/media_paths.hpp"

namespace virelda::shell {

namespace {

struct QueuedScript {
  Shell* shell;
  std::string script;
};

gboolean run_queued_script(gpointer data) {
  std::unique_ptr<QueuedScript> queued(static_cast<QueuedScript*>(data));
  run_in_page(*queued->shell, queued->script);
  bridge::release_answer(queued->script);
  return G_SOURCE_REMOVE;
}

// Events may come from any worker thread; the page is touched only on the
// main thread, in the order the events were sent.
class PageEventSink final : public base::EventSink {
 public:
  explicit PageEventSink(Shell& shell) : shell_(shell) {}
  void emit_event(std::string_view name, std::string_view json_payload) override {
    run_in_page_later(shell_, event_script(name, json_payload));
  }

 private:
  Shell& shell_;
};

// Commands are taken only from the program's own page: the view never shows
// another, but a message is checked against the page it came from anyway.
bool from_own_page(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri != nullptr && std::string_view(uri).starts_with(std::string(kAppOrigin) + "/");
}

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  if (shell.view == nullptr || !from_own_page(shell.view)) return;
  JSCValue* value = webkit_javascript_result_get_js_value(message);
  gchar* text = jsc_value_to_json(value, 0);
  auto call = read_page_call(text != nullptr ? text : "");
  g_free(text);
  if (!call) return;  // without an id there is nobody to answer

  const std::uint64_t id = call->id;
  if (is_host_call(call->cmd)) {
    handle_host_call(shell, call->cmd, call->args,
                     [&shell, id](const app::Result& result) { run_in_page(shell, reply_script(id, result)); });
    return;
  }
  const bool watch_status = shell.smoke_shot && !shell.smoke_started && call->cmd == "get_status";
  // Short commands answer here, on the main thread; tasks answer from a
  // worker thread, so their reply is queued to the main thread.
  bridge::invoke_command(
      *shell.state, std::move(call->cmd), app::Payload{std::move(call->args)},
      [id](const app::Result& result) { return reply_script(id, result); },
      [&shell, watch_status](bridge::Answer answer) {
        run_in_page_later(shell, std::move(answer.text));
        if (watch_status) start_smoke_snapshot_later(shell);
      });
}

}  // namespace

void run_in_page(Shell& shell, const std::string& script) {
  if (shell.view == nullptr) return;
  webkit_web_view_evaluate_javascript(shell.view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void run_in_page_later(Shell& shell, std::string script) {
  g_idle_add(run_queued_script, new QueuedScript{&shell, std::move(script)});
}

void connect_page_channel(Shell& shell, WebKitUserContentManager* manager) {
  g_signal_connect(manager, "script-message-received::virelda", G_CALLBACK(on_script_message), &shell);
  webkit_user_content_manager_register_script_message_handler(manager, "virelda");
  base::set_app_handle(std::make_shared<PageEventSink>(shell));
}

}  // namespace virelda::shell
