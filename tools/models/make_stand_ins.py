#!/usr/bin/python3
"""Writes stand-in model files for the tests: no real model can be shipped.

    /usr/bin/python3 tools/models/make_stand_ins.py OUT_DIR

Into OUT_DIR it writes:
  modnet.onnx        a matting graph with the real model's input and output
                     names and sizes of any height and width; its alpha is the
                     green of each pixel (green 40 gives alpha 40), so a test
                     can paint the matte it expects
  short_output.onnx  loads and runs, but its first output has 3 values
  int_output.onnx    loads and runs, but its first output holds integers
  no_input.onnx      loads and runs, but has no input at all
  empty.onnx         no bytes
  garbage.onnx       bytes that are no model
  truncated.onnx     the first half of modnet.onnx
  yunet_one_face.onnx  a face detector with the real model's input and twelve
                     outputs that finds one face whatever the picture: at
                     stride 16, row 10, column 12, score 0.9, box centre
                     (200, 164) and size 96 x 112 on the 640 x 640 canvas
  yunet_short.onnx   yunet_one_face.onnx with bbox_16 cut to 100 anchors
  yunet_squares.onnx a face detector that finds each bright square, of any
                     colour, on a dark picture: one stride-32 anchor with
                     score 1 and the square as its box, when the square lies
                     on the grid of 32 pixels, is 1 to 8 cells wide and high
                     and no other bright cell lies within 8 cells right of
                     or below its corner
  arcface_matrix.onnx  a face embedder: the 7 x 7 means of each plane times a
                     fixed random 147 x 512 matrix, so a crop always gives
                     one vector and different flat colours different ones
                     (but mid-grey gives zeros, and shades of one colour
                     around mid-grey give vectors of one direction)
  arcface_empty.onnx an embedder that loads and runs, but its output is empty

Debian's python3-onnx builds the graphs; run it with /usr/bin/python3, as the
first python3 on PATH may be another build without that package.
"""

import math
import pathlib
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = 13
IR_VERSION = 7

# The matte is cut towards zero from value * 255; half a step more makes that
# cut land on the green value itself instead of one below it.
HALF_STEP = 0.5 / 255


def image_input():
    return helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, "height", "width"])


def scalar(name, value):
    return helper.make_node("Constant", [], [name], value=helper.make_tensor(name, TensorProto.FLOAT, [], [value]))


def ints(name, values):
    return helper.make_node(
        "Constant", [], [name], value=helper.make_tensor(name, TensorProto.INT64, [len(values)], values))


def floats(name, values):
    value = numpy_helper.from_array(np.asarray(values, dtype=np.float32), name)
    return helper.make_node("Constant", [], [name], value=value)


def zeros(name, shape):
    return [ints(name + "_shape", shape), helper.make_node("ConstantOfShape", [name + "_shape"], [name])]


def alpha_nodes(output):
    """Nodes that turn "input", values from -1 to 1, into the alpha `output`."""
    return [
        ints("starts", [1]),
        ints("ends", [2]),
        ints("axes", [1]),
        helper.make_node("Slice", ["input", "starts", "ends", "axes"], ["green"]),
        scalar("half", 0.5),
        scalar("offset", 0.5 + HALF_STEP),
        scalar("zero", 0.0),
        scalar("one", 1.0),
        helper.make_node("Mul", ["green", "half"], ["scaled"]),
        helper.make_node("Add", ["scaled", "offset"], ["shifted"]),
        helper.make_node("Clip", ["shifted", "zero", "one"], [output]),
    ]


def model(name, nodes, inputs, output_type=TensorProto.FLOAT, output_shape=None):
    return graph_model(name, nodes, inputs, [helper.make_tensor_value_info("output", output_type, output_shape)])


def graph_model(name, nodes, inputs, outputs):
    graph = helper.make_graph(nodes, name, inputs, outputs)
    made = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)], producer_name="virelda-stand-ins")
    made.ir_version = IR_VERSION
    onnx.checker.check_model(made)
    return made.SerializeToString()


def matting():
    return model("matting", alpha_nodes("output"), [image_input()], output_shape=[1, 1, "height", "width"])


def short_output():
    nodes = [helper.make_node("ReduceMean", ["input"], ["output"], axes=[2, 3], keepdims=1)]
    return model("short_output", nodes, [image_input()], output_shape=[1, 3, 1, 1])


def int_output():
    nodes = alpha_nodes("alpha") + [helper.make_node("Cast", ["alpha"], ["output"], to=TensorProto.INT32)]
    return model("int_output", nodes, [image_input()], TensorProto.INT32, [1, 1, "height", "width"])


def no_input():
    nodes = [helper.make_node(
        "Constant", [], ["output"], value=helper.make_tensor("value", TensorProto.FLOAT, [1, 1, 1, 1], [1.0]))]
    return model("no_input", nodes, [], output_shape=[1, 1, 1, 1])


# The detector sees a 640 x 640 picture through grids of 8, 16 and 32 pixels;
# each anchor of a grid, row by row, has this many values in each output.
DETECTOR_SIDE = 640
STRIDES = (8, 16, 32)
ANCHOR_VALUES = {"cls": 1, "obj": 1, "bbox": 4, "kps": 10}

# The one face of yunet_one_face: anchor 412 of stride 16 is row 10, column
# 12. Box offsets and landmarks are in cells from that anchor, the box size
# as logarithms of cells: centre (200, 164), 96 x 112 pixels.
ONE_FACE_STRIDE = 16
ONE_FACE_ANCHOR = 10 * (DETECTOR_SIDE // ONE_FACE_STRIDE) + 12
ONE_FACE = {
    "cls": [0.9],
    "obj": [0.9],
    "bbox": [0.5, 0.25, math.log(6), math.log(7)],
    "kps": [-1.0, -1.0, 2.0, -1.0, 0.5, 0.5, -0.5, 2.0, 1.5, 2.0],
}
# yunet_short's bbox_16 has the boxes of this many anchors only.
SHORT_BOX_ANCHORS = 100

# yunet_squares looks at the 20 x 20 cells of stride 32; a square is at most
# this many cells wide and high.
SQUARE_STRIDE = 32
SQUARE_GRID = DETECTOR_SIDE // SQUARE_STRIDE
SQUARE_MOST_CELLS = 8
# The landmarks of a square face of w x h cells, as fractions of w and h.
SQUARE_LANDMARKS = [(0.3, 0.35), (0.7, 0.35), (0.5, 0.55), (0.35, 0.75), (0.65, 0.75)]

# The embedder's crop and the side of the squares it averages.
CROP_SIDE = 112
CROP_CELL = 16
EMBEDDING_LENGTH = 512


def detector_input():
    return helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, DETECTOR_SIDE, DETECTOR_SIDE])


def anchor_count(stride):
    return (DETECTOR_SIDE // stride) ** 2


def detector_outputs(anchors=None):
    """The twelve outputs in the real model's order; `anchors` may give an
    output fewer anchors than its grid has."""
    anchors = anchors or {}
    outputs = []
    for kind, width in ANCHOR_VALUES.items():
        for stride in STRIDES:
            name = f"{kind}_{stride}"
            shape = [1, anchors.get(name, anchor_count(stride)), width]
            outputs.append(helper.make_tensor_value_info(name, TensorProto.FLOAT, shape))
    return outputs


def one_face_nodes(renamed=None):
    """Nodes giving every output of the one face, `renamed` ones under
    another name. They never read the picture: the runtime keeps an input
    that nothing uses, so the model still takes one."""
    renamed = renamed or {}
    nodes = []
    for kind, width in ANCHOR_VALUES.items():
        for stride in STRIDES:
            name = f"{kind}_{stride}"
            out = renamed.get(name, name)
            if stride != ONE_FACE_STRIDE:
                nodes += zeros(out, [1, anchor_count(stride), width])
                continue
            nodes += zeros(name + "_zeros", [1, anchor_count(stride), width])
            index = numpy_helper.from_array(np.array([[0, ONE_FACE_ANCHOR]], dtype=np.int64), name + "_index")
            nodes.append(helper.make_node("Constant", [], [name + "_index"], value=index))
            nodes.append(floats(name + "_face", [ONE_FACE[kind]]))
            nodes.append(helper.make_node("ScatterND", [name + "_zeros", name + "_index", name + "_face"], [out]))
    return nodes


def yunet_one_face():
    return graph_model("yunet_one_face", one_face_nodes(), [detector_input()], detector_outputs())


def yunet_short():
    nodes = one_face_nodes({"bbox_16": "bbox_16_full"}) + [
        ints("short_start", [0]),
        ints("short_end", [SHORT_BOX_ANCHORS]),
        ints("short_axis", [1]),
        helper.make_node("Slice", ["bbox_16_full", "short_start", "short_end", "short_axis"], ["bbox_16"]),
    ]
    return graph_model("yunet_short", nodes, [detector_input()], detector_outputs({"bbox_16": SHORT_BOX_ANCHORS}))


def square_nodes():
    """Nodes that find the squares in "input" and give the stride-32 outputs.

    A cell is bright when the brightest plane, averaged over it, is above
    half; a square's corner is a bright cell with dark cells on its left and
    above it. Its width is the number of bright cells from the corner
    rightwards within a band of SQUARE_MOST_CELLS, its height likewise
    downwards.
    """
    n = SQUARE_GRID
    # (cells @ shift)[r, c] is cells[r, c - 1]; (shift.T @ cells)[r, c] is
    # cells[r - 1, c]; both 0 outside the grid.
    shift = np.eye(n, k=1)
    # (cells @ band)[r, c] is the sum of cells[r, c] to cells[r, c + 7].
    band = sum(np.eye(n, k=-d) for d in range(SQUARE_MOST_CELLS))
    landmarks = np.zeros((2, 10))
    for k, (x, y) in enumerate(SQUARE_LANDMARKS):
        landmarks[0, 2 * k] = x
        landmarks[1, 2 * k + 1] = y
    count = n * n
    return [
        helper.make_node("ReduceMax", ["input"], ["brightest"], axes=[1], keepdims=1),
        helper.make_node("AveragePool", ["brightest"], ["cell_mean"], kernel_shape=[SQUARE_STRIDE] * 2,
                         strides=[SQUARE_STRIDE] * 2),
        scalar("half_bright", 0.5 * 255),
        scalar("steep", 100.0 / 255),
        scalar("zero", 0.0),
        scalar("one", 1.0),
        helper.make_node("Sub", ["cell_mean", "half_bright"], ["above_half"]),
        helper.make_node("Mul", ["above_half", "steep"], ["steepened"]),
        helper.make_node("Clip", ["steepened", "zero", "one"], ["bright"]),
        floats("shift", shift),
        floats("shift_down", shift.T),
        helper.make_node("MatMul", ["bright", "shift"], ["bright_left"]),
        helper.make_node("MatMul", ["shift_down", "bright"], ["bright_above"]),
        helper.make_node("Sub", ["one", "bright_left"], ["dark_left"]),
        helper.make_node("Sub", ["one", "bright_above"], ["dark_above"]),
        helper.make_node("Mul", ["bright", "dark_left"], ["open_left"]),
        helper.make_node("Mul", ["open_left", "dark_above"], ["corner"]),
        floats("band", band),
        floats("band_down", band.T),
        helper.make_node("MatMul", ["bright", "band"], ["width"]),
        helper.make_node("MatMul", ["band_down", "bright"], ["height"]),
        ints("column", [count, 1]),
        helper.make_node("Reshape", ["width", "column"], ["width_column"]),
        helper.make_node("Reshape", ["height", "column"], ["height_column"]),
        helper.make_node("Concat", ["width_column", "height_column"], ["size"], axis=1),
        floats("halves", np.eye(2) * 0.5),
        helper.make_node("MatMul", ["size", "halves"], ["centre"]),
        helper.make_node("Max", ["size", "one"], ["size_at_least_one"]),
        helper.make_node("Log", ["size_at_least_one"], ["log_size"]),
        helper.make_node("Concat", ["centre", "log_size"], ["box"], axis=1),
        floats("landmarks", landmarks),
        helper.make_node("MatMul", ["size", "landmarks"], ["points"]),
        ints("one_value", [1, count, 1]),
        ints("box_values", [1, count, 4]),
        ints("point_values", [1, count, 10]),
        helper.make_node("Reshape", ["corner", "one_value"], ["cls_32"]),
        helper.make_node("Identity", ["cls_32"], ["obj_32"]),
        helper.make_node("Reshape", ["box", "box_values"], ["bbox_32"]),
        helper.make_node("Reshape", ["points", "point_values"], ["kps_32"]),
    ]


def yunet_squares():
    nodes = square_nodes()
    for kind, width in ANCHOR_VALUES.items():
        for stride in STRIDES[:-1]:
            nodes += zeros(f"{kind}_{stride}", [1, anchor_count(stride), width])
    return graph_model("yunet_squares", nodes, [detector_input()], detector_outputs())


def crop_input():
    return helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, CROP_SIDE, CROP_SIDE])


def arcface_matrix():
    cells = 3 * (CROP_SIDE // CROP_CELL) ** 2
    matrix = np.random.default_rng(7).standard_normal((cells, EMBEDDING_LENGTH))
    nodes = [
        helper.make_node("AveragePool", ["input"], ["cell_mean"], kernel_shape=[CROP_CELL] * 2,
                         strides=[CROP_CELL] * 2),
        ints("row", [1, cells]),
        helper.make_node("Reshape", ["cell_mean", "row"], ["means"]),
        floats("matrix", matrix),
        helper.make_node("MatMul", ["means", "matrix"], ["output"]),
    ]
    return model("arcface_matrix", nodes, [crop_input()], output_shape=[1, EMBEDDING_LENGTH])


def arcface_empty():
    nodes = [
        helper.make_node("ReduceMean", ["input"], ["plane_mean"], axes=[2, 3], keepdims=0),
        ints("start", [0]),
        ints("end", [0]),
        ints("axis", [1]),
        helper.make_node("Slice", ["plane_mean", "start", "end", "axis"], ["output"]),
    ]
    return model("arcface_empty", nodes, [crop_input()], output_shape=[1, 0])


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    good = matting()
    files = {
        "modnet.onnx": good,
        "short_output.onnx": short_output(),
        "int_output.onnx": int_output(),
        "no_input.onnx": no_input(),
        "empty.onnx": b"",
        "garbage.onnx": b"this is no model\n" * 8 + bytes(range(256)),
        "truncated.onnx": good[: len(good) // 2],
        "yunet_one_face.onnx": yunet_one_face(),
        "yunet_short.onnx": yunet_short(),
        "yunet_squares.onnx": yunet_squares(),
        "arcface_matrix.onnx": arcface_matrix(),
        "arcface_empty.onnx": arcface_empty(),
    }
    for name, data in files.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
