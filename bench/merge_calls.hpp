#pragma once
// What the merge benchmarks share: the two trees bench/merge-bench.sh makes,
// and a command called through the command table as the program runs it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/app_state.hpp"
#include "app/command.hpp"
#include "commands/command_table.hpp"

namespace virelda::bench {

// My tree and the other file, from VIRELDA_BENCH_MINE and VIRELDA_BENCH_THEIRS.
struct MergeTrees {
  std::filesystem::path mine;
  std::filesystem::path theirs;
};

// The trees named in the environment; false, with a word on standard error,
// when they are not.
inline bool read_merge_trees(MergeTrees& trees) {
  const char* mine = std::getenv("VIRELDA_BENCH_MINE");
  const char* theirs = std::getenv("VIRELDA_BENCH_THEIRS");
  if (mine == nullptr || theirs == nullptr) {
    std::fprintf(stderr, "run through bench/merge-bench.sh (VIRELDA_BENCH_MINE and VIRELDA_BENCH_THEIRS)\n");
    return false;
  }
  trees = {mine, theirs};
  return true;
}

// The command's answer; an error answer is thrown.
inline nlohmann::json call(app::AppState& state, std::string_view command, const nlohmann::json& args) {
  const app::Command* found = commands::find_command(command);
  if (found == nullptr) throw std::runtime_error(std::string(command) + ": no such command");
  const app::Result answer = app::run_guarded(*found, state, app::Payload{args, false});
  if (!answer) throw std::runtime_error(std::string(command) + ": " + answer.error());
  return nlohmann::json::parse(answer->dump());
}

}  // namespace virelda::bench
