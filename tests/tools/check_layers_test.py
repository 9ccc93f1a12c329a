#!/usr/bin/env python3
"""The layering check on small made-up trees: what it lets through and what it reports."""

import os
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_layers  # noqa: E402


class Tree:
    """A source tree with files and the target graph CMake would write for it."""

    def __init__(self, files, targets):
        self.temp = tempfile.TemporaryDirectory()
        self.root = self.temp.name
        self.build = os.path.join(self.root, "build")
        os.makedirs(self.build)
        for path, text in files.items():
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        with open(os.path.join(self.build, "viza-targets.tsv"), "w", encoding="utf-8") as graph:
            for name, kind, folder, sources, links in targets:
                graph.write(f"{name}\t{kind}\t{os.path.join(self.root, folder)}\t"
                            f"{';'.join(os.path.join(self.root, s) for s in sources)}\t{';'.join(links)}\n")

    def problems(self):
        return check_layers.check(self.root, self.build)

    def close(self):
        self.temp.cleanup()


LIB = "STATIC_LIBRARY"

BASE_FILES = {
    "src/low/Low.h": "#pragma once\n",
    "src/low/Low.cpp": '#include "low/Low.h"\n',
    "src/mid/Mid.h": '#pragma once\n#include "low/Low.h"\n',
    "src/mid/Mid.cpp": '#include "mid/Mid.h"\n',
    "src/top/Top.cpp": '#include "low/Low.h"\n#include <vector>\n#include "generated/ui_Top.h"\n',
}


def base_targets(top_links, mid_links=("low",)):
    return [
        ("low", LIB, "src/low", ["src/low/Low.cpp"], []),
        ("mid", LIB, "src/mid", ["src/mid/Mid.cpp"], list(mid_links)),
        ("top", LIB, "src/top", ["src/top/Top.cpp"], list(top_links)),
    ]


class CheckLayersTest(unittest.TestCase):
    def run_tree(self, files, targets):
        tree = Tree(files, targets)
        self.addCleanup(tree.close)
        with mock.patch.object(check_layers, "EXCEPTIONS", {}), mock.patch.object(check_layers, "HEADER_ONLY", {}):
            return tree.problems()

    def test_headers_of_linked_libraries_pass_directly_transitively_and_link_only(self):
        for links in (["low"], ["mid"], ["$<LINK_ONLY:mid>"], ["mid", "Qt6::Core"]):
            with self.subTest(links=links):
                self.assertEqual(self.run_tree(BASE_FILES, base_targets(links)), [])

    def test_a_header_of_an_unlinked_library_is_reported_where_it_is_included(self):
        problems = self.run_tree(BASE_FILES, base_targets([]))
        self.assertEqual(len(problems), 1)
        self.assertIn("src/top/Top.cpp:1", problems[0])
        self.assertIn("src/low/Low.h of low", problems[0])

    def test_a_target_s_own_headers_are_checked_too(self):
        files = dict(BASE_FILES)
        files["src/mid/Extra.h"] = '#pragma once\n#include "top/Top.h"\n'
        files["src/top/Top.h"] = "#pragma once\n"
        problems = self.run_tree(files, base_targets(["low"]))
        self.assertEqual(len(problems), 1)
        self.assertIn("src/mid/Extra.h:2: mid includes src/top/Top.h of top", problems[0])

    def test_test_helpers_are_only_for_test_helpers(self):
        files = dict(BASE_FILES)
        files["platform/gpu/Gpu.cpp"] = "\n"
        files["platform/gpu/testing/Fake.h"] = "#pragma once\n"
        files["platform/gpu/testing/Fake.cpp"] = '#include "gpu/testing/Fake.h"\n'
        files["tools/show/main.cpp"] = '#include "gpu/testing/Fake.h"\n'
        targets = base_targets(["low"]) + [
            ("gpu", LIB, "platform/gpu", ["platform/gpu/Gpu.cpp"], []),
            ("gpu_testing", LIB, "platform/gpu", ["platform/gpu/testing/Fake.cpp"], ["gpu"]),
            ("show", "EXECUTABLE", "tools/show", ["tools/show/main.cpp"], ["gpu_testing"]),
        ]
        problems = self.run_tree(files, targets)
        self.assertEqual(len(problems), 1)
        self.assertIn("show includes the test helper platform/gpu/testing/Fake.h", problems[0])

    def test_an_sdk_library_that_reaches_qt_is_reported(self):
        files = dict(BASE_FILES)
        files["src/sdk/core/Core.cpp"] = "\n"
        targets = base_targets(["low"], mid_links=["low", "$<LINK_ONLY:Qt6::Gui>"]) + [
            ("sdk_core", LIB, "src/sdk/core", ["src/sdk/core/Core.cpp"], ["mid"]),
        ]
        problems = self.run_tree(files, targets)
        self.assertEqual(problems, ["sdk_core: an SDK library links Qt (Qt6::Gui)"])

    def test_the_engine_library_reaching_qt_or_program_headers_is_reported(self):
        files = dict(BASE_FILES)
        files["rizadeziza/Engine.cpp"] = '#include "mid/Mid.h"\n'
        targets = base_targets(["low"], mid_links=["low", "Qt6::Core"]) + [
            ("engine", "SHARED_LIBRARY", "rizadeziza", ["rizadeziza/Engine.cpp"], ["low"]),
            ("engine_qt", "SHARED_LIBRARY", "rizadeziza", [], ["mid"]),
        ]
        problems = self.run_tree(files, targets)
        self.assertEqual(problems, ["rizadeziza/Engine.cpp:1: engine includes src/mid/Mid.h of mid, which it does not link"])
        targets[-1] = ("engine_qt", "SHARED_LIBRARY", "rizadeziza", ["rizadeziza/Engine.cpp"], ["mid"])
        problems = self.run_tree(files, targets)
        self.assertIn("engine_qt: the engine library links Qt (Qt6::Core)", problems)

    def test_exceptions_let_one_header_through_and_are_reported_once_unused(self):
        tree = Tree(BASE_FILES, base_targets([]))
        self.addCleanup(tree.close)
        with mock.patch.object(check_layers, "HEADER_ONLY", {}):
            with mock.patch.object(check_layers, "EXCEPTIONS", {("top", "src/low/Low.h"): "why"}):
                self.assertEqual(tree.problems(), [])
            with mock.patch.object(check_layers, "EXCEPTIONS", {("mid", "src/top/Top.h"): "why"}):
                problems = tree.problems()
        self.assertIn("exception no longer needed: mid -> src/top/Top.h", problems)

    def test_header_only_libraries_own_their_folder(self):
        files = dict(BASE_FILES)
        files["src/top/values/Value.h"] = "#pragma once\n"
        files["src/mid/Use.cpp"] = '#include "top/values/Value.h"\n'
        targets = base_targets(["low"])
        targets[1] = ("mid", LIB, "src/mid", ["src/mid/Mid.cpp", "src/mid/Use.cpp"], ["low", "values"])
        targets.append(("values", "INTERFACE_LIBRARY", "src/top", [], []))
        tree = Tree(files, targets)
        self.addCleanup(tree.close)
        with mock.patch.object(check_layers, "EXCEPTIONS", {}):
            with mock.patch.object(check_layers, "HEADER_ONLY", {"values": "src/top/values"}):
                self.assertEqual(tree.problems(), [])
            with mock.patch.object(check_layers, "HEADER_ONLY", {}):
                self.assertEqual(len(tree.problems()), 1)


if __name__ == "__main__":
    unittest.main()
