#!/usr/bin/env python3
"""The placement check on made-up sources: what it lets through and what it reports."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_placements  # noqa: E402


class PlacementCheckTest(unittest.TestCase):
    def reported(self, text, path="src/qml/X.cpp"):
        return check_placements.problems_in(path, text)

    def test_every_write_around_the_setters_is_reported(self):
        cases = {
            "a drawable colour into the core": "colors.SetDrawableMultiplyColor(i, colour);",
            "a part's screen colour": "model->GetColorOverrides().SetPartScreenColor (3, c);",
            "an offscreen colour": "o.SetOffscreenMultiplyColor(index, {1, 1, 1, 1});",
            "a renderer moved": "void f(SceneRenderer* renderer) { renderer->translate(offset); }",
            "a delegate's matrix": "std::unique_ptr<Framework::SceneRendererDelegate> view;\nvoid g() { view->setMatrix(m); }",
            "a guarded renderer": "QPointer<SceneRenderer> r;\nvoid h() { r->zoom(2.0f, c); }",
            "a reference": "void k(SceneRendererDelegate& d) { d.rotate(10.0f, c); }",
            "an accessor": "void m(Scene* s) { s->rendererDelegate()->setMatrix(matrix); }",
            "a renderer's accessor": "item->sceneRenderer()->rotate(degrees, centre);",
        }
        for what, text in cases.items():
            with self.subTest(what):
                self.assertTrue(self.reported(text), what)

    def test_a_models_fields_written_beside_its_setters_are_reported(self):
        for text in ("m_offsetX = x;", "m_zoom += 0.5f;", "m_anchorY = anchor.y();", "++m_offsetY;", "m_zoom--;"):
            with self.subTest(text):
                self.assertTrue(self.reported(text, "src/framework/model/ModelUpdate.cpp"), text)
                self.assertEqual(self.reported(text, "src/framework/model/ModelPlacement.cpp"), [])
        # Another class's field of that name is no model's: privacy keeps the model's in its files.
        self.assertEqual(self.reported("m_zoom = 2.0f;", "src/qml/camera/Preview.cpp"), [])

    def test_the_setters_their_callers_and_reads_are_let_through(self):
        text = ("// colors.SetDrawableMultiplyColor(i, c) in a comment\n"
                "const char* s = \"renderer->translate(x)\";\n"
                "drawable->setMultiplyColor(colour);\n"
                "colors.SetDrawableMultiplyColorEnabled(i, false);\n"
                "const QColor c = colours.GetDrawableMultiplyColor(i);\n"
                "scene->translate(delta);\n"
                "if (m_zoom == 0.0f) return;\n"
                "model->transform().translate({x, y});\n"
                "QMatrix4x4 m; m.translate(1, 0); m.rotate(10, 0, 0, 1);\n")
        self.assertEqual(self.reported(text, "src/framework/model/ModelUpdate.cpp"), [])
        for allowed in ("src/framework/model/Drawable.cpp", "src/sdk/framework/Model/MorvexModel.cpp"):
            self.assertEqual(self.reported("colors.SetDrawableScreenColor(i, c);", allowed), [])
        self.assertEqual(self.reported("void f(SceneRendererDelegate* d) { d->zoom(f, c); }",
                                       "src/framework/scene/Scene.cpp"), [])

    def test_the_tree_is_walked_and_a_failure_ends_with_its_count(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "src", "qml"))
            os.makedirs(os.path.join(root, "tests"))
            with open(os.path.join(root, "src", "qml", "Bad.cpp"), "w") as source:
                source.write("void f(SceneRenderer* r) { r->setMatrix(m); }\n")
            with open(os.path.join(root, "tests", "Fake.cpp"), "w") as source:
                source.write("void f(SceneRenderer* r) { r->setMatrix(m); }\n")
            found = check_placements.check(root)
            self.assertEqual(len(found), 1)
            self.assertTrue(found[0].startswith("src/qml/Bad.cpp:1:"))
            self.assertEqual(check_placements.main(["check", root]), 1)


if __name__ == "__main__":
    unittest.main()
