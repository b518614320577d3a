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

Debian's python3-onnx builds the graphs; run it with /usr/bin/python3, as the
first python3 on PATH may be another build without that package.
"""

import pathlib
import sys

import onnx
from onnx import TensorProto, helper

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
    output = helper.make_tensor_value_info("output", output_type, output_shape)
    graph = helper.make_graph(nodes, name, inputs, [output])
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
    }
    for name, data in files.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
