#!/usr/bin/env python3
"""Checks that placements and colour overrides are written only where they refuse NaN and infinities.

A script, a plug-in, a participant, a preset or a stored file hands over the values that place
and colour a model; each setter that stores them refuses a value that is no finite number (and,
for placements, one past what a placement takes). Code that writes the same state around those
setters would let such a value through again. Outside the setters' own files, in the program's
code (src/, platform/, tools/), this reports:
  - a colour override stored into the model core (SetDrawableMultiplyColor, SetPartScreenColor,
    SetOffscreenMultiplyColor, ...): store it through the drawable's, part's or offscreen's
    setMultiplyColor or setScreenColor;
  - a write to a model's offsets, zoom or anchor fields (m_offsetX, m_offsetY, m_zoom, m_anchorX,
    m_anchorY) in the model's own files (src/framework/model/, the only code their privacy lets
    write them): use setX, setY, setZoom, setOffsetsAndZoom or setAnchor;
  - a scene view moved on its renderer or the renderer's delegate (setMatrix, translate, zoom or
    rotate on a SceneRenderer or SceneRendererDelegate): move it through the scene, whose setters
    refuse and restore.
The animated transform of models and pictures keeps its state private, so every placement of
theirs already passes its setters.

usage: check_placements.py [source root]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import source_checks  # noqa: E402
from source_checks import strip  # noqa: E402



COLOUR_WRITE = re.compile(r"\bSet(?:Drawable|Part|Offscreen)(?:Multiply|Screen)Color\s*\(")
# The model's placement fields, assigned or stepped (a comparison is no write).
MODEL_FIELD_WRITE = re.compile(
    r"\bm_(?:offsetX|offsetY|zoom|anchorX|anchorY)\s*(?:[-+*/]?=(?!=)|\+\+|--)|(?:\+\+|--)\s*m_(?:offsetX|offsetY|zoom|anchorX|anchorY)\b")
VIEW_VERBS = r"(?:setMatrix|translate|zoom|rotate)"
# `SceneRenderer* name`, `QPointer<SceneRenderer> name`, `std::unique_ptr<SceneRendererDelegate> name`,
# `SceneRendererDelegate& name`, with or without a namespace before the type.
VIEW_DECLARED = re.compile(r"\bSceneRenderer(?:Delegate)?\s*(?:>\s*)?(?:\*|&)?\s*(?:const\s*)?([A-Za-z_]\w*)\s*[;=,)(]")
# Calls on what the scene's or an item's accessors hand out.
VIEW_ACCESSOR_CALL = re.compile(r"\b(?:sceneRenderer|rendererDelegate)\s*\(\s*\)\s*->\s*" + VIEW_VERBS + r"\s*\(")

RULES = {
    "colour": {
        "allowed": ("src/framework/model/Drawable.cpp", "src/framework/model/Part.cpp",
                    "src/framework/model/Offscreen.cpp", "src/sdk/"),
        "message": "a colour override stored around the drawable's, part's and offscreen's colour setters",
    },
    "model": {
        "within": "src/framework/model/",
        "allowed": ("src/framework/model/ModelPlacement.cpp", "src/framework/model/Model.h"),
        "message": "a model's offsets, zoom or anchor written around setX, setY, setZoom, setOffsetsAndZoom "
                   "and setAnchor",
    },
    "view": {
        "allowed": ("src/framework/scene/Scene.cpp", "src/framework/rendering/SceneRenderer.cpp",
                    "src/framework/rendering/SceneRenderer.h",
                    "src/framework/rendering/delegates/SceneRendererDelegate.h"),
        "message": "a scene view moved around the scene's setters",
    },
}



def allowed(path, rule):
    within = RULES[rule].get("within")
    return (within is not None and not path.startswith(within)) or path.startswith(RULES[rule]["allowed"])


def problems_in(path, text):
    code = strip(text)
    found = []
    view_names = {match.group(1) for match in VIEW_DECLARED.finditer(code)} - {"const", "override"}
    for number, line in enumerate(code.split("\n"), 1):
        hits = []
        if COLOUR_WRITE.search(line):
            hits.append("colour")
        if MODEL_FIELD_WRITE.search(line):
            hits.append("model")
        if VIEW_ACCESSOR_CALL.search(line) or any(
                re.search(r"\b" + re.escape(name) + r"\s*(?:->|\.)\s*" + VIEW_VERBS + r"\s*\(", line)
                for name in view_names):
            hits.append("view")
        for rule in hits:
            if not allowed(path, rule):
                found.append(f"{path}:{number}: {RULES[rule]['message']}, which refuse NaN and infinities")
    return found


def check(root):
    return source_checks.check(root, problems_in)


def main(argv):
    return source_checks.main(
        argv, __file__, check,
        lambda count: f"[check_placements] {count} write(s) of a placement or colour around its setters")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
