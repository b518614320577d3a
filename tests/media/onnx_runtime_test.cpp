/*
 * Runs tiny model files through the ONNX wrapper: load_model opens a file, run_model feeds it a
 * float picture and a shape, and output_floats reads the numbers back. Errors travel as text in
 * std::expected, so the tests compare messages as well as values. The last two tests cover
 * ModelSlot, which keeps one loaded model for several callers and carries the lock they take
 * before a run.
 */
#include "media/onnx_runtime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <thread>
#include <vector>

#include "support/language.hpp"

namespace virelda::media {
namespace {

using std::filesystem::path;

path stand_in(const char* name) { return path(VIRELDA_STAND_IN_MODELS) / name; }

// A 2 x 2 picture whose green plane holds -1, -0.5, 0.5 and 1 and whose blue
// plane is all 1; the stand-in
// matting model answers each green value g as (g + 1) / 2, a half step of
// 1/255 more, at most 1.
constexpr std::array<std::int64_t, 4> kShape{1, 3, 2, 2};
// The planes follow one another, four values each: red, then green, then blue.
std::vector<float> picture() { return {0, 0, 0, 0, -1, -0.5F, 0.5F, 1, 1, 1, 1, 1}; }
// For green -0.5 the model gives (-0.5 + 1) / 2 = 0.25 plus the half step. For green 1 the sum
// would pass 1, so it is capped there.
const std::vector<float> kMatte{0.5F / 255, 0.25F + 0.5F / 255, 0.75F + 0.5F / 255, 1};

// Runs `model` once with the picture and answers its first output.
std::expected<std::vector<float>, std::string> first_output(const ModelInstance& model) {
  std::vector<float> input = picture();
  auto outputs = run_model(model, input, kShape);
  if (!outputs) return std::unexpected(outputs.error());
  auto values = output_floats(*outputs->front());
  if (!values) return std::unexpected(values.error());
  // The numbers are copied into a vector of their own because `outputs` is gone once this function
  // returns.
  return std::vector<float>(values->begin(), values->end());
}

TEST(OnnxRuntime, AModelKeepsTheNamesOfItsInputsAndOutputs) {
  const auto model = load_model(stand_in("modnet.onnx"));
  ASSERT_TRUE(model.has_value()) << model.error();
  EXPECT_EQ(model->inputs, std::vector<std::string>{"input"});
  EXPECT_EQ(model->outputs, std::vector<std::string>{"output"});
}

TEST(OnnxRuntime, OutputsAreReadOnlyAsFloatTensorsOfTheirOwnLength) {
  struct Case {
    const char* model;
    std::expected<std::vector<float>, std::string> output;
  };
  // short_output.onnx gives three numbers for a picture of four pixels, so the length must come
  // from the output, not from the input. Green averages (-1 - 0.5 + 0.5 + 1) / 4 = 0. The last two
  // models load without complaint; their errors come only from running them or reading the result.
  const Case cases[] = {
      {"modnet.onnx", kMatte},
      {"short_output.onnx", std::vector<float>{0, 0, 1}},  // the mean of each plane
      {"int_output.onnx", std::unexpected("the model's output is not a tensor of 32-bit floats")},
      {"no_input.onnx", std::unexpected("the model has no input")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    const auto model = load_model(stand_in(c.model));
    ASSERT_TRUE(model.has_value()) << model.error();
    const auto output = first_output(*model);
    // Both sides must agree on success or failure first, since reading the value of an expected
    // that holds an error is undefined.
    ASSERT_EQ(output.has_value(), c.output.has_value()) << (output ? "" : output.error());
    if (output) {
      ASSERT_EQ(output->size(), c.output->size());
      for (std::size_t i = 0; i < output->size(); ++i) EXPECT_NEAR((*output)[i], (*c.output)[i], 1e-6) << i;
    } else {
      EXPECT_EQ(output.error(), c.output.error());
    }
  }
}

TEST(OnnxRuntime, AnInputOfTheWrongShapeIsTheRuntimesError) {
  const auto model = load_model(stand_in("modnet.onnx"));
  ASSERT_TRUE(model.has_value()) << model.error();
  // Eight floats fit the shape 1 x 2 x 2 x 2 exactly, so the only thing wrong is that the model
  // wants three planes.
  std::vector<float> input(8);
  const std::array<std::int64_t, 4> two_planes{1, 2, 2, 2};
  const auto outputs = run_model(*model, input, two_planes);
  ASSERT_FALSE(outputs.has_value());
  EXPECT_FALSE(outputs.error().empty());
}

TEST(OnnxRuntime, FilesThatAreNoModelGiveTheRuntimesMessage) {
  EXPECT_EQ(load_model(stand_in("missing.onnx")).error(),
            "File at `" + stand_in("missing.onnx").string() + "` does not exist");
  for (const char* name : {"empty.onnx", "garbage.onnx", "truncated.onnx"}) {
    SCOPED_TRACE(name);
    const auto model = load_model(stand_in(name));
    ASSERT_FALSE(model.has_value());
    EXPECT_FALSE(model.error().empty());
  }
}

TEST(OnnxRuntime, ASlotKeepsTheFirstModelThatLoads) {
  // A failed load leaves the slot empty, so the next path gets its chance. After a success the
  // path no longer matters: even missing.onnx is answered with the model already held.
  ModelSlot slot;
  EXPECT_FALSE(slot.get_or_load(stand_in("garbage.onnx")).has_value());
  const auto first = slot.get_or_load(stand_in("modnet.onnx"));
  ASSERT_TRUE(first.has_value()) << first.error();
  const auto later = slot.get_or_load(stand_in("missing.onnx"));
  ASSERT_TRUE(later.has_value()) << later.error();
  EXPECT_EQ(*later, *first);
}

// Several threads fill one slot and run its model, one run at a time under
// its lock, while the runtime spreads each run, large enough to be shared
// out, over its own threads (not under ThreadSanitizer, see onnx_runtime.cpp).
TEST(OnnxRuntime, ThreadsShareOneModelThroughItsSlot) {
  constexpr std::int64_t kSide = 512;
  const std::array<std::int64_t, 4> shape{1, 3, kSide, kSide};
  ModelSlot slot;
  // Sized before the threads start and not resized afterwards, because each thread keeps a
  // reference to its own element.
  std::vector<std::expected<std::vector<float>, std::string>> outputs(4);
  {
    // The inner block ends the jthreads' lives, which joins them, so the outputs are read only
    // after the last write.
    std::vector<std::jthread> threads;
    for (auto& output : outputs) {
      threads.emplace_back([&slot, &output, &shape] {
        std::vector<float> input(3 * kSide * kSide, 1.0F);  // green 255 everywhere
        for (int run = 0; run < 3; ++run) {
          auto model = slot.get_or_load(stand_in("modnet.onnx"));
          if (!model) {
            output = std::unexpected(model.error());
            return;
          }
          // Held to the end of the round, so it covers the run and the copying of its result.
          const std::lock_guard lock((*model)->lock);
          auto values = run_model((*model)->instance, input, shape);
          if (!values) {
            output = std::unexpected(values.error());
            return;
          }
          auto floats = output_floats(*values->front());
          if (!floats) {
            output = std::unexpected(floats.error());
            return;
          }
          output = std::vector<float>(floats->begin(), floats->end());
        }
      });
    }
  }
  for (const auto& output : outputs) {
    ASSERT_TRUE(output.has_value()) << output.error();
    EXPECT_EQ(output->size(), static_cast<std::size_t>(kSide * kSide));
    // Green 1 gives 1 plus a half step, capped at exactly 1, so counting equal floats is sound
    // here.
    EXPECT_EQ(std::ranges::count(*output, 1.0F), kSide * kSide);
  }
}

}  // namespace
}  // namespace virelda::media
