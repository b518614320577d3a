/*
 * Asks the two availability commands whether the background and face models can be found, with the
 * resource folder filled differently each time. The folder reaches the commands only through
 * AppState::resource_dir, so a case writes its files, sets that path and compares the "ok:"
 * answers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "media/media_commands.hpp"
#include "support/command_calls.hpp"
#include "support/temp_dir.hpp"

namespace virelda::media {
namespace {

const testing::CommandCalls call{media_commands};

TEST(ModelCommands, AvailabilityFollowsTheFilesInTheResourceFolder) {
  struct Case {
    std::vector<const char*> files;
    const char* background;
    const char* faces;
  };
  // Paths are relative to the resource folder. Faces need both yunet.onnx and arcface_mbf.onnx,
  // though one may lie in `models` and the other beside it; other subfolders do not count.
  const Case cases[] = {
      {{}, "ok:false", "ok:false"},
      {{"models/modnet.onnx"}, "ok:true", "ok:false"},
      {{"modnet.onnx"}, "ok:true", "ok:false"},  // directly in the resource folder
      {{"models/yunet.onnx"}, "ok:false", "ok:false"},
      {{"models/arcface_mbf.onnx"}, "ok:false", "ok:false"},
      {{"models/yunet.onnx", "models/arcface_mbf.onnx"}, "ok:false", "ok:true"},
      {{"models/yunet.onnx", "arcface_mbf.onnx"}, "ok:false", "ok:true"},
      {{"models/modnet.onnx/readme.txt"}, "ok:true", "ok:false"},  // a folder of that name counts
      {{"data/modnet.onnx", "other/yunet.onnx"}, "ok:false", "ok:false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.empty() ? "none" : c.files.front());
    testing::TempDir resources;
    for (const char* file : c.files) resources.write(file, "onnx");
    app::AppState state;
    state.resource_dir = resources.path();
    EXPECT_EQ(call(state, "bg_model_available"), c.background);
    EXPECT_EQ(call(state, "face_models_available"), c.faces);
  }
}

// The same state is asked before the file appears, while it exists and after its removal, so an
// answer remembered from an earlier call would fail here.
TEST(ModelCommands, EveryCallLooksAgain) {
  testing::TempDir resources;
  app::AppState state;
  state.resource_dir = resources.path();
  EXPECT_EQ(call(state, "bg_model_available"), "ok:false");
  resources.write("models/modnet.onnx", "onnx");
  EXPECT_EQ(call(state, "bg_model_available"), "ok:true");
  std::filesystem::remove(resources / "models/modnet.onnx");
  EXPECT_EQ(call(state, "bg_model_available"), "ok:false");
}

TEST(ModelCommands, WithoutAResourceFolderNothingIsFound) {
  app::AppState state;
  EXPECT_EQ(call(state, "bg_model_available"), "ok:false");
  EXPECT_EQ(call(state, "face_models_available"), "ok:false");
}

}  // namespace
}  // namespace virelda::media
