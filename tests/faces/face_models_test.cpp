/*
 * Tests how a detector and an embedder are loaded on first use and kept in a FaceModels. Both
 * calls take a model path and the slots: an empty slot is filled from the path, a filled one is
 * used as it is, and a failed load leaves it empty for the next try. The order of calls in a test
 * therefore matters, and trying another model of the same kind after a load takes a new
 * FaceModels.
 */
#include "faces/face_models.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "faces/face_detection.hpp"
#include "faces/face_embedding.hpp"
#include "faces/face_pictures.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::faces {
namespace {

namespace fs = std::filesystem;

const bool vips_ready = VIPS_INIT("virelda-tests") == 0;

fs::path stand_in(const char* name) { return fs::path(VIRELDA_STAND_IN_MODELS) / name; }

TEST(FaceModels, TheConstantDetectorGivesItsOneFaceInImagePixels) {
  ASSERT_TRUE(vips_ready);
  FaceModels slots;
  const auto found = find_faces_in_image(testing::squares(320, 200, {}), stand_in("yunet_one_face.onnx"), slots);
  ASSERT_TRUE(found) << found.error();
  ASSERT_EQ(found->size(), 1U);
  const Detection& d = found->front();
  // On the canvas: centre (200, 164), 96 x 112; the 320-pixel side was doubled.
  EXPECT_NEAR(d.x, 76, 1);
  // The canvas corner is (200 - 48, 164 - 56) = (152, 108), which halves to (76, 54); the size 96
  // x 112 becomes 48 x 56.
  EXPECT_NEAR(d.y, 54, 1);
  EXPECT_NEAR(d.w, 48, 1);
  EXPECT_NEAR(d.h, 56, 1);
  EXPECT_FLOAT_EQ(d.score, 0.9F);
  // 12.5 cells of 16 pixels are 200 on the canvas and 100 in the photo.
  EXPECT_FLOAT_EQ(d.landmarks[2].x, 12.5F * 16 / 2);
  EXPECT_FLOAT_EQ(d.landmarks[0].y, 9.0F * 16 / 2);
}

TEST(FaceModels, ABrokenModelIsReportedWithItsPathAndLoadedOnceRepaired) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  virelda::testing::TempDir folder;
  const fs::path model = folder / "yunet.onnx";
  fs::copy_file(stand_in("garbage.onnx"), model);
  FaceModels slots;
  const media::DecodedImage photo = testing::squares(100, 100, {});
  const auto broken = find_faces_in_image(photo, model, slots);
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().starts_with("model laden (" + model.string() + "): ")) << broken.error();

  // Without overwrite_existing the copy would throw, as the broken file is still there.
  fs::copy_file(stand_in("yunet_one_face.onnx"), model, fs::copy_options::overwrite_existing);
  EXPECT_TRUE(find_faces_in_image(photo, model, slots));
  // A filled slot no longer looks at the path.
  EXPECT_TRUE(find_faces_in_image(photo, stand_in("garbage.onnx"), slots));
}

TEST(FaceModels, DetectionLeavesTheEmbedderToItsFirstEmbedding) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  FaceModels slots;
  const media::DecodedImage photo = testing::squares(200, 200, {{{40, 40, 96, 96}, testing::kRed}});
  ASSERT_TRUE(find_faces_in_image(photo, stand_in("yunet_one_face.onnx"), slots));
  // The detector is loaded by now, yet this fails: the embedder has a slot of its own.
  const auto unloaded = face_embedding(photo, ALIGN_TEMPLATE, stand_in("garbage.onnx"), slots);
  ASSERT_FALSE(unloaded);
  EXPECT_TRUE(unloaded.error().starts_with("model laden (")) << unloaded.error();

  const auto embedding = face_embedding(photo, ALIGN_TEMPLATE, stand_in("arcface_matrix.onnx"), slots);
  ASSERT_TRUE(embedding) << embedding.error();
  ASSERT_EQ(embedding->size(), 512U);
  float length = 0;
  for (const float e : *embedding) length += e * e;
  EXPECT_NEAR(std::sqrt(length), 1.0F, 1e-5F);
  // A good result despite the broken path shows the slot in use; the values must be equal exactly,
  // not nearly.
  EXPECT_EQ(face_embedding(photo, ALIGN_TEMPLATE, stand_in("garbage.onnx"), slots), embedding);
}

TEST(FaceModels, OutputsTheDecodingCannotUseAreErrorsAndLeaveTheModelUsable) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  FaceModels slots;
  const media::DecodedImage photo = testing::squares(200, 200, {});
  // The second run shows that a model already loaded gives the same error again.
  for (int run = 0; run < 2; ++run) {
    const auto found = find_faces_in_image(photo, stand_in("yunet_short.onnx"), slots);
    ASSERT_FALSE(found);
    EXPECT_NE(found.error().find("bbox_16"), std::string::npos) << found.error();
  }
  const auto empty = face_embedding(photo, ALIGN_TEMPLATE, stand_in("arcface_empty.onnx"), slots);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "de uitvoer van het model is leeg");
  // slots already holds a detector, so the new path would be ignored there.
  FaceModels no_output_name;
  const auto nameless = find_faces_in_image(photo, stand_in("modnet.onnx"), no_output_name);
  ASSERT_FALSE(nameless);
  EXPECT_EQ(nameless.error(), "het model heeft geen uitvoer cls_8");
}

}  // namespace
}  // namespace virelda::faces
