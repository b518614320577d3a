#include "faces/face_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/app_state.hpp"
#include "app/view_fixture.hpp"
#include "faces/face_pictures.hpp"
#include "support/command_calls.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::faces {
namespace {

namespace fs = std::filesystem;

// libvips has to be initialised before it is used; this constant does so once, and zero means
// success.
const bool vips_ready = VIPS_INIT("virelda-tests") == 0;
const virelda::testing::CommandCalls call{face_commands};

// A failed EXPECT does not end the function, so an error reply goes on to the parser, which throws
// on the rest of it.
app::json answer_of(const std::string& reply) {
  EXPECT_TRUE(reply.starts_with("ok:")) << reply;
  return app::json::parse(reply.substr(3));
}

// A resource folder with the stand-in models under the real models' names.
void install_models(const fs::path& resources) {
  // Copying throws when the target exists, so this is called once for each resource folder.
  fs::create_directories(resources / "models");
  fs::copy_file(fs::path(VIRELDA_STAND_IN_MODELS) / "yunet_squares.onnx", resources / "models/yunet.onnx");
  fs::copy_file(fs::path(VIRELDA_STAND_IN_MODELS) / "arcface_matrix.onnx", resources / "models/arcface_mbf.onnx");
}

TEST(FaceCommands, WithoutModelsOrTreeTheyRefuseInThatOrder) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  virelda::testing::TempDir resources;
  app::AppState state;
  state.resource_dir = resources.path();
  for (const char* command : {"build_face_index", "detect_faces"}) {
    // No tree is open here either, yet the missing models are what is reported.
    EXPECT_EQ(call(state, command, R"({"path":"x.png"})"),
              "err:gezichtsmodellen niet gevonden (yunet.onnx, arcface_mbf.onnx)");
  }
  // With the models in place the same calls reach the next check, the open tree.
  install_models(resources.path());
  for (const char* command : {"build_face_index", "detect_faces"}) {
    EXPECT_EQ(call(state, command, R"({"path":"x.png"})"), "err:geen bestand geopend");
  }
}

TEST(FaceCommands, AFaceOfAnIndexedPersonIsProposedAsThatPerson) {
  ASSERT_TRUE(vips_ready);
  virelda::testing::TempDir resources;
  virelda::testing::TempDir folder;
  install_models(resources.path());
  testing::save_squares(folder / "red.png", 640, 640, {{{64, 64, 128, 128}, testing::kRed}});
  testing::save_two_faces(folder / "family.png");
  testing::save_squares(folder / "dark.png", 200, 100, {});
  app::AppState state;
  state.resource_dir = resources.path();
  // The person @I1@ points to @M1@, whose file is red.png in the tree's folder; that link gives
  // the indexed face its person.
  app::replace_project(state, app::testing::project_of("0 HEAD\n0 @I1@ INDI\n1 OBJE @M1@\n"
                                                       "0 @M1@ OBJE\n1 FILE red.png\n0 TRLR\n",
                                                       folder.path()));

  // Before the index exists, faces come without proposals.
  const app::json before = answer_of(call(state, "detect_faces", app::json{{"path", folder / "family.png"}}.dump()));
  ASSERT_EQ(before.size(), 2U);
  EXPECT_TRUE(before[0]["candidates"].empty());

  // One linked picture with one face gives one face, one person and one addition; family.png is
  // linked to nobody and adds nothing.
  EXPECT_EQ(call(state, "build_face_index"), R"(ok:{"faces":1,"persons":1,"added":1})");
  EXPECT_TRUE(fs::exists(folder / ".thumbs/faces.json"));

  const app::json faces = answer_of(call(state, "detect_faces", app::json{{"path", folder / "family.png"}}.dump()));
  ASSERT_EQ(faces.size(), 2U);
  EXPECT_EQ(faces[0]["face"], (app::json{{"x", 64}, {"y", 64}, {"w", 128}, {"h", 128}}));
  // The rect is wider than the face itself: 192 is 1.5 times 128.
  EXPECT_EQ(faces[0]["rect"]["w"], 192);
  ASSERT_EQ(faces[0]["candidates"].size(), 1U);
  EXPECT_EQ(faces[0]["candidates"][0]["xref"], "@I1@");
  EXPECT_GT(faces[0]["candidates"][0]["similarity"].get<double>(), 0.99);
  EXPECT_EQ(faces[1]["face"]["x"], 320);
  // The second face resembles no indexed person, so it gets an empty list and not the nearest poor
  // match.
  EXPECT_TRUE(faces[1]["candidates"].empty());

  // A picture without faces is a success with an empty list, while a file that cannot be found is
  // an error.
  EXPECT_EQ(call(state, "detect_faces", app::json{{"path", folder / "dark.png"}}.dump()), "ok:[]");
  const std::string missing = call(state, "detect_faces", app::json{{"path", folder / "gone.png"}}.dump());
  EXPECT_TRUE(missing.starts_with("err:")) << missing;
}

}  // namespace
}  // namespace virelda::faces
