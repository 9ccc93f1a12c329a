#!/usr/bin/python3
"""Writes a tiny recogniser model folder for the speech tests.

The folder's name holds "tdnn", so model discovery takes the single-file rule. The network reads
the recogniser's 80 log-mel features per frame and scores three tokens from the frame's mean
level: a loud frame is "TONE", a quiet one "QUIET", and the blank never wins, so a tone and
silence always decode to the same texts.

Usage: make_tiny_model.py <folder> [--corrupt]
"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

FEATURES = 80
TOKENS = ["<blk>", "\u2581tone", "\u2581quiet"]
# A log-mel level between the loudest band of a quiet frame (about -15) and of a tone.
THRESHOLD = 0.0
GAIN = 4.0


def network():
    # logits = max(x) * w + b, with w = (0, GAIN, -GAIN) and b putting the split at THRESHOLD;
    # the blank sits at a constant below both.
    w = np.array([[0.0, GAIN, -GAIN]], dtype=np.float32)
    b = np.array([-100.0, -GAIN * THRESHOLD, GAIN * THRESHOLD], dtype=np.float32)
    nodes = [
        helper.make_node("ReduceMax", ["x"], ["peak"], axes=[-1], keepdims=1),
        helper.make_node("MatMul", ["peak", "w"], ["scores"]),
        helper.make_node("Add", ["scores", "b"], ["logits"]),
        helper.make_node("LogSoftmax", ["logits"], ["log_probs"], axis=-1),
    ]
    graph = helper.make_graph(
        nodes,
        "tiny",
        [helper.make_tensor_value_info("x", TensorProto.FLOAT, ["N", "T", FEATURES])],
        [helper.make_tensor_value_info("log_probs", TensorProto.FLOAT, ["N", "T", len(TOKENS)])],
        initializer=[numpy_helper.from_array(w, "w"), numpy_helper.from_array(b, "b")],
    )
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)])
    model.ir_version = 7
    for key, value in {"model_type": "tdnn", "vocab_size": str(len(TOKENS))}.items():
        entry = model.metadata_props.add()
        entry.key, entry.value = key, value
    onnx.checker.check_model(model)
    return model


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "tokens.txt"), "w", encoding="utf-8") as f:
        for i, token in enumerate(TOKENS):
            f.write(f"{token} {i}\n")
    path = os.path.join(folder, "model.onnx")
    if "--corrupt" in sys.argv:
        with open(path, "wb") as f:
            f.write(b"\x08\x07not a network" * 16)
    else:
        onnx.save(network(), path)


if __name__ == "__main__":
    main()
