#pragma once
// Where the typesetting engine lives. Typst runs in a small Node program that
// comes with this one, "typst/typeset.mjs" with its node_modules, started
// afresh for every document (see typesetting.hpp). It is looked for beside
// the running program, in the shell's resource folder, and, in a build from
// the sources, in the sources' tools folder.

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>

namespace virelda::pdf {

// Long enough for a report with many photographs on a slow machine; a
// template that never ends is stopped here rather than holding its command
// for ever.
inline constexpr std::chrono::milliseconds kTypesetTimeLimit{120'000};

struct TypstEngine {
  std::filesystem::path helper;  // the helper program, typeset.mjs
  std::string node = "node";     // the Node.js program, looked up on PATH
  std::chrono::milliseconds time_limit = kTypesetTimeLimit;
};

// The engine found from `resource_dir` (empty when the shell named none), or
// "typst: " and where it was looked for.
[[nodiscard]] std::expected<TypstEngine, std::string> find_typst_engine(const std::filesystem::path& resource_dir);

}  // namespace virelda::pdf
