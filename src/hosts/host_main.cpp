#include "hosts/host_main.hpp"

#include <pthread.h>
#include <signal.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "app/startup.hpp"
#include "base/progress.hpp"
#include "bridge/invoke.hpp"
#include "hosts/access_token.hpp"
#include "hosts/command_line.hpp"
#include "hosts/http_bridge.hpp"
#include "hosts/interface_dir.hpp"
#include "hosts/json_lines.hpp"
#include "hosts/main_loop.hpp"
#include "hosts/sse.hpp"

namespace virelda::hosts {

namespace {

namespace fs = std::filesystem;

// The shared state lives as long as the process: a task may still be running
// when the host returns from its loop, and it must find the state in place.
// Held by a global so that leak checkers see it as reachable.
app::AppState* process_state = nullptr;

fs::path executable_dir(const char* argv0) {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) exe = fs::absolute(argv0, error);
  return exe.parent_path();
}

// The `models` and `data` folders come with the program: in a `resources`
// folder next to it, or next to it directly, unless the command line names
// another folder.
fs::path resource_dir_of(const CmdOptions& options, const fs::path& exe_dir) {
  if (options.resource_dir) return *options.resource_dir;
  std::error_code error;
  const fs::path resources = exe_dir / "resources";
  return fs::is_directory(resources, error) ? resources : exe_dir;
}

int run_json_lines_host(const CmdOptions& options, const fs::path& exe_dir) {
  process_state = app::start_app_state(resource_dir_of(options, exe_dir)).release();
  static LineWriter out(std::cout);
  base::set_app_handle(std::make_shared<LineEventSink>(out));
  run_json_lines(*process_state, std::cin, out);
  bridge::finish_commands();
  return 0;
}

int run_bridge(const CmdOptions& options, const fs::path& exe_dir) {
  // SIGINT and SIGTERM are taken by one thread through sigwait, so they are
  // blocked here, before any other thread exists, and every later thread
  // inherits the mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  process_state = app::start_app_state(resource_dir_of(options, exe_dir)).release();
  auto events = std::make_shared<SseHub>();
  base::set_app_handle(events);
  auto token = make_access_token();
  if (!token) {
    std::cerr << "virelda-cmd: " << token.error() << '\n';
    return 1;
  }
  const auto ui_dir = interface_dir(options.ui_dir, exe_dir, built_interface_dir());
  if (!ui_dir) std::cerr << "virelda-cmd: no built interface found; name its folder with --ui DIR\n";
  MainLoop main_loop;
  auto bridge = HttpBridge::start(*process_state, main_loop, *events,
                                  BridgeOptions{.port = options.port, .ui_dir = ui_dir, .token = std::move(*token)});
  if (!bridge) {
    std::cerr << "virelda-cmd: " << bridge.error() << '\n';
    return 1;
  }
  std::cout << (*bridge)->url() << std::endl;

  std::thread signal_waiter([&stop_signals, &main_loop] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    main_loop.stop();
  });
  main_loop.run();
  signal_waiter.join();
  (*bridge)->stop();
  // A command still running (a preview, a save) ends before the program does.
  bridge::finish_commands();
  return 0;
}

}  // namespace

int run_cmd(int argc, char** argv) {
  // A reader that has gone away (a closed pipe or socket) is an error of that
  // write, not the end of the process.
  ::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  const auto options = parse_command_line(args);
  if (!options) {
    std::cerr << "virelda-cmd: " << options.error() << '\n' << kUsage << '\n';
    return 2;
  }
  const fs::path exe_dir = executable_dir(argc > 0 ? argv[0] : "virelda-cmd");
  return options->serve ? run_bridge(*options, exe_dir) : run_json_lines_host(*options, exe_dir);
}

}  // namespace virelda::hosts
