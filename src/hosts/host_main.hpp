#pragma once
// The whole of `virelda-cmd`: options, start-up (the tree of WERVLAAN_OPEN),
// then the JSON-lines host or the HTTP bridge until its end.

namespace virelda::hosts {

// The process's exit status: 0 after a normal end, 2 for bad options, 1 when
// the bridge cannot start.
[[nodiscard]] int run_cmd(int argc, char** argv);

}  // namespace virelda::hosts
