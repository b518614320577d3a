/*
 * Checks the window's command line options and the host calls that can be answered without a
 * window. The host call tests pass a callback that stores the result in an optional and read it
 * right after the call, so these answers must arrive before handle_host_call returns.
 */
#include <gtest/gtest.h>

#include "shell/host_calls.hpp"
#include "shell/shell_main.hpp"
#include "store/project.hpp"
#include "support/temp_dir.hpp"

namespace {

using virelda::shell::parse_window_options;

TEST(WindowOptions, ReadsTheDevelopmentAndSmokeOptions) {
  const auto options = parse_window_options({"--ui", "/x/dist", "--smoke-test", "shot.png"});
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(options->ui_dir, std::filesystem::path("/x/dist"));
  EXPECT_EQ(options->smoke_shot, std::filesystem::path("shot.png"));
  EXPECT_TRUE(parse_window_options({}).has_value());
  // Three ways to fail: an option without its value, an option with an empty value, and an
  // argument that is no option. No list is empty, since the failure message reads bad[0].
  for (const auto& bad : std::vector<std::vector<std::string_view>>{{"--ui"}, {"--smoke-test", ""}, {"x.ged"}}) {
    EXPECT_FALSE(parse_window_options(bad).has_value()) << bad[0];
  }
}

TEST(HostCalls, ThePageMayNotMoveResizeOrHideTheWindow) {
  // Anything not offered is refused by name before it reaches GTK.
  virelda::shell::Shell shell;
  // The last entry is the bare prefix with no operation behind it; it is refused with the same
  // message as the others.
  for (const char* refused : {"shell:set_size", "shell:minimize", "shell:hide", "shell:create_window", "shell:"}) {
    std::optional<virelda::app::Result> answer;
    virelda::shell::handle_host_call(shell, refused, virelda::app::json::object(),
                                     [&](const virelda::app::Result& result) { answer = result; });
    // Both checks must stop the test, because the lines after them dereference the answer and then
    // read its error.
    ASSERT_TRUE(answer.has_value()) << refused;
    ASSERT_FALSE(answer->has_value()) << refused;
    EXPECT_EQ(answer->error(), "shell operation " + std::string(refused) + " is not allowed");
  }
}

TEST(HostCalls, VersionAndTitleAnswerWithoutAWindow) {
  virelda::shell::Shell shell;
  std::optional<virelda::app::Result> version, title;
  virelda::shell::handle_host_call(shell, "shell:version", {}, [&](const auto& result) { version = result; });
  virelda::shell::handle_host_call(shell, "shell:set_title", {{"title", "x"}},
                                   [&](const auto& result) { title = result; });
  EXPECT_EQ(version, virelda::app::Result(virelda::app::json("1.0.2")));
  // Setting the title succeeds with a JSON null as its value, which differs from no answer: an
  // empty optional would not compare equal here.
  EXPECT_EQ(title, virelda::app::Result(virelda::app::json(nullptr)));
}

// The system ends a path at its first NUL byte, so such a text would open
// another file than the one it names; it is refused before it is looked at.
TEST(HostCalls, OpenPathRefusesAPathWithANulByte) {
  virelda::testing::TempDir dir;
  virelda::app::AppState state;
  virelda::store::Project project = virelda::store::new_project();
  project.path = dir / "tree.ged";
  // The project and its path are put in the state before the call, so the request is made with a
  // tree open.
  virelda::app::replace_project(state, std::move(project));
  virelda::shell::Shell shell;
  // The shell is given the address of the state, which is declared earlier and so is destroyed
  // after the shell.
  shell.state = &state;
  // The length 5 keeps the NUL and the ".txt" behind it; built from the literal alone, the string
  // would end at the NUL and add nothing. missing.pdf is never created, so the NUL error shows
  // that this check comes before a search for the file.
  const std::string path = (dir / "missing.pdf").string() + std::string("\0.txt", 5);
  std::optional<virelda::app::Result> answer;
  virelda::shell::handle_host_call(shell, "shell:open_path", {{"path", path}},
                                   [&](const virelda::app::Result& result) { answer = result; });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, virelda::app::Result(std::unexpected("the path contains a NUL character")));
}

}  // namespace
