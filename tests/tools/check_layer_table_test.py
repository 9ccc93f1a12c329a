#!/usr/bin/env python3
"""The layer table check on made-up tables: what it lets through, what it reports, what it writes."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_layer_table  # noqa: E402

LAYERS = {"core": (0, 0), "render": (0, 1), "shader": (0, 1), "values": (1, 0), "app": (2, 0), "ui": (2, 2)}

HEAD = "# Architecture\n\n| Layer | Targets | What |\n|---|---|---|\n"
GOOD = (HEAD
        + "| L0 | `core`; L0.1: `render`, `shader` | plain C++ |\n"
        + "| L1 | `values` | records, with a `|` in the text |\n"
        + "| L2 | `app`; L2.2: `ui` | the rest |\n")


class LayerTableTest(unittest.TestCase):
    def reported(self, text, layers=LAYERS):
        return check_layer_table.problems_in(text, layers)

    def test_a_table_that_says_what_the_layer_file_says_passes(self):
        self.assertEqual(self.reported(GOOD), [])
        # The order inside a sublayer is free; only the places count.
        self.assertEqual(self.reported(GOOD.replace("`render`, `shader`", "`shader`, `render`")), [])

    def test_every_difference_is_reported(self):
        cases = {
            "a target left out": (GOOD.replace("`core`; ", ""), "core"),
            "a target the layer file lacks": (GOOD.replace("`values`", "`values`, `ghost`"), "ghost"),
            "a target at another sublayer": (GOOD.replace("`core`; L0.1: `render`, `shader`",
                                                          "`core`, `render`; L0.1: `shader`"), "render"),
            "a target in another layer": (GOOD.replace("`values`", "`values`, `app`").replace("`app`; ", ""),
                                          "app"),
            "a target twice": (GOOD.replace("`shader` |", "`shader`, `core` |"), "twice"),
            "a layer without a row": (GOOD.replace("| L1 | `values` | records, with a `|` in the text |\n", ""),
                                      "no row of L1"),
            "a row the layer file lacks": (GOOD + "| L3 | `app` | more |\n", "L3"),
            "a row twice": (GOOD + "| L1 | `values` | again |\n", "second row"),
            "a sublayer of another layer": (GOOD.replace("L2.2: `ui`", "L1.2: `ui`"), "L1.2"),
            "a part without its sublayer": (GOOD.replace("L2.2: `ui`", "`ui`"), "without its sublayer"),
            "a part that is no list of names": (GOOD.replace("`values`", "`values` and more"), "not a list"),
            "no table at all": ("# Architecture\n\nNothing here.\n", "no layer table"),
        }
        for what, (text, word) in cases.items():
            with self.subTest(what):
                found = self.reported(text)
                self.assertTrue(any(word in line for line in found), f"{what}: {found}")

    def test_write_fills_every_row_from_the_layer_file_and_keeps_the_rest(self):
        stale = (HEAD
                 + "| L0 | `core` | plain C++ |\n"
                 + "| L1 | | records, with a `|` in the text |\n"
                 + "| L2 | `app`, `ui`, `gone` | the rest |\n\nText after the table.\n")
        text = check_layer_table.written(stale, LAYERS)
        self.assertEqual(self.reported(text), [])
        self.assertIn("| L0 | `core`; L0.1: `render`, `shader` | plain C++ |", text)
        self.assertIn("| L1 | `values` | records, with a `|` in the text |", text)
        self.assertTrue(text.startswith(HEAD) and text.endswith("\n\nText after the table.\n"))

    def test_the_program_checks_the_document_of_a_tree(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "tools"))
            os.makedirs(os.path.join(root, "docs"))
            with open(os.path.join(root, "tools", "layers.txt"), "w", encoding="utf-8") as out:
                out.write("# layers\ncore L0\nrender L0.1\nshader L0.1\nvalues L1\napp L2\nui L2.2\n")
            document = os.path.join(root, "docs", "architecture.md")
            with open(document, "w", encoding="utf-8") as out:
                out.write(GOOD.replace("`values`", "`values`, `ghost`"))
            self.assertEqual(check_layer_table.main(["check", root]), 1)
            with open(document, "w", encoding="utf-8") as out:
                out.write(GOOD)
            self.assertEqual(check_layer_table.main(["check", root]), 0)
            os.remove(document)
            self.assertEqual(check_layer_table.main(["check", root]), 1)


if __name__ == "__main__":
    unittest.main()
