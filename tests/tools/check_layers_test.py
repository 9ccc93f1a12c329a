#!/usr/bin/env python3
"""The layering check on small made-up trees: what it lets through and what it reports."""

import os
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_layers  # noqa: E402


def stacked(targets):
    """Each target one layer above the highest target it links, for trees about includes."""
    names = {t[0] for t in targets}
    links = {name: [link for link in check_layers.plain_names(";".join(linked)) if link in names]
             for name, _, _, _, linked in targets}
    layers = {}

    def layer(name):
        if name not in layers:
            layers[name] = 1 + max((layer(link) for link in links[name]), default=-1)
        return layers[name]

    return {name: f"L{layer(name)}" for name in links}


class Tree:
    """A source tree with files, the target graph CMake would write for it and a layer table."""

    def __init__(self, files, targets, layers=None):
        self.temp = tempfile.TemporaryDirectory()
        self.root = self.temp.name
        self.build = os.path.join(self.root, "build")
        os.makedirs(self.build)
        for path, text in files.items():
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        layers = stacked(targets) if layers is None else layers
        os.makedirs(os.path.join(self.root, "tools"), exist_ok=True)
        with open(os.path.join(self.root, "tools", "layers.txt"), "w", encoding="utf-8") as table:
            table.write("# made-up layers\n")
            for name, layer in layers.items():
                table.write(f"{name} {layer}\n")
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
    def run_tree(self, files, targets, layers=None):
        tree = Tree(files, targets, layers)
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


class LayersTest(unittest.TestCase):
    """Cycles of links, the layer table and links that do not go down."""

    def run_tree(self, targets, layers, files=None):
        sources = {source: "\n" for target in targets for source in target[3]}
        sources.update(files or {})
        tree = Tree(sources, targets, layers)
        self.addCleanup(tree.close)
        with mock.patch.object(check_layers, "EXCEPTIONS", {}), mock.patch.object(check_layers, "HEADER_ONLY", {}):
            return tree.problems()

    @staticmethod
    def lib(name, links, folder=None):
        folder = folder or f"src/{name}"
        return (name, LIB, folder, [f"{folder}/{name.capitalize()}.cpp"], links)

    def test_a_downward_graph_passes_and_tests_need_no_layer(self):
        targets = [self.lib("low", []), self.lib("mid", ["low", "Qt6::Core"]), self.lib("top", ["mid", "low"]),
                   ("top_tests", "EXECUTABLE", "tests/top", ["tests/top/Top_test.cpp"], ["top"])]
        self.assertEqual(self.run_tree(targets, {"low": "L0", "mid": "L1.2", "top": "L3"}), [])

    def test_a_cycle_is_reported_once_with_every_target_in_it(self):
        # Three libraries that reach each other, one beside them that only links into the cycle.
        targets = [self.lib("alpha", ["beta"]), self.lib("beta", ["gamma"]), self.lib("gamma", ["$<LINK_ONLY:alpha>"]),
                   self.lib("side", ["alpha"])]
        problems = self.run_tree(targets, {"alpha": "L1", "beta": "L2", "gamma": "L3", "side": "L4"})
        self.assertIn("a cycle of links: alpha <-> beta <-> gamma", problems)
        self.assertEqual([p for p in problems if "cycle" in p], ["a cycle of links: alpha <-> beta <-> gamma"])

    def test_a_cycle_among_tests_is_reported_too(self):
        targets = [("support_a", LIB, "tests/a", ["tests/a/A.cpp"], ["support_b"]),
                   ("support_b", LIB, "tests/b", ["tests/b/B.cpp"], ["support_a"])]
        self.assertEqual(self.run_tree(targets, {}), ["a cycle of links: support_a <-> support_b"])

    def test_links_to_the_same_or_a_higher_layer_are_reported(self):
        cases = [
            ("upward", {"low": "L1", "mid": "L2", "top": "L3"}, ["mid (L2) links top (L3)"]),
            ("same layer", {"low": "L1", "mid": "L3", "top": "L3"}, ["mid (L3) links top (L3)"]),
            ("same sublayer", {"low": "L1", "mid": "L3.1", "top": "L3.1"}, ["mid (L3.1) links top (L3.1)"]),
            ("sublayer below", {"low": "L1", "mid": "L3.2", "top": "L3.1"}, []),
        ]
        # No cycle: mid links top, top links only low.
        targets = [self.lib("low", []), self.lib("mid", ["low", "top"]), self.lib("top", ["low"])]
        for name, layers, expected in cases:
            with self.subTest(name):
                problems = self.run_tree(targets, layers)
                self.assertEqual([p.split(":")[0] for p in problems], expected)

    def test_a_target_without_a_layer_and_a_bad_table_line_are_named(self):
        targets = [self.lib("low", []), self.lib("fresh", ["low"], folder="platform/fresh")]
        problems = self.run_tree(targets, {"low": "L0", "gone": "L2"})
        self.assertEqual(len(problems), 1)
        self.assertIn("fresh (platform/fresh): no layer; give it one in tools/layers.txt", problems[0])
        problems = self.run_tree(targets, {"low": "L0", "fresh": "three"})
        self.assertEqual(problems, [f"{check_layers.LAYERS_FILE}:3: expected '<target> L<n>' or '<target> L<n>.<m>'",
                                    "fresh (platform/fresh): no layer; give it one in tools/layers.txt, above every "
                                    "target it links, and add it to the table of docs/architecture.md"])

    def test_repeated_link_crutches_are_reported_wherever_they_stand(self):
        targets = [self.lib("low", []), self.lib("mid", ["low"])]
        files = {"src/mid/CMakeLists.txt": "set_property(TARGET mid PROPERTY LINK_INTERFACE_MULTIPLICITY 3)\n",
                 "build-other/CMakeLists.txt": "LINK_INTERFACE_MULTIPLICITY\n"}
        problems = self.run_tree(targets, {"low": "L0", "mid": "L1"}, files)
        self.assertEqual(len(problems), 1)
        self.assertIn("src/mid/CMakeLists.txt: LINK_INTERFACE_MULTIPLICITY", problems[0])


REAL_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
REAL_BUILD = os.environ.get("VIZA_BUILD_DIR", os.path.join(REAL_ROOT, "build"))


@unittest.skipUnless(os.path.isfile(os.path.join(REAL_BUILD, "viza-targets.tsv")), "no configured build tree")
class RealTreeTest(unittest.TestCase):
    """This project's own graph, with an include planted where a cycle of links once hid it."""

    PLANTED = "src/tracking/SourceAttributes.cpp"

    def problems_with(self, planted):
        real_open = open

        def planting_open(path, *args, **kwargs):
            handle = real_open(path, *args, **kwargs)
            if os.path.abspath(path) != os.path.join(REAL_ROOT, self.PLANTED) or not planted:
                return handle
            with handle:
                text = handle.read()
            import io
            return io.StringIO(text + "".join(f'#include "{header}"\n' for header in planted))

        with mock.patch("builtins.open", planting_open):
            return check_layers.check(REAL_ROOT, REAL_BUILD)

    def test_an_upward_include_into_what_lies_above_the_core_is_caught(self):
        before = set(self.problems_with([]))
        for header, owner in (("script/ScriptManager.h", "viza_script"),
                              ("online/rooms/CollaborationManager.h", "viza_rooms"),
                              ("core/VizaCore.h", "viza_core")):
            with self.subTest(header):
                added = set(self.problems_with([header])) - before
                self.assertEqual(len(added), 1, added)
                problem = added.pop()
                self.assertTrue(problem.startswith(f"{self.PLANTED}:"), problem)
                self.assertIn(f"viza_tracking includes src/{header} of {owner}, which it does not link", problem)


if __name__ == "__main__":
    unittest.main()
