#!/usr/bin/env python3
"""Checks that the targets form layers and that every library and program includes only what
it links.

Reads the target graph that CMake writes into the build tree (viza-targets.tsv), the layer of
each target (tools/layers.txt) and each non-test target's `#include "..."` lines, and reports:
  - a cycle of links: targets that reach each other (a strongly connected component of more
    than one target, or a target that links itself),
  - a checked target (src/, platform/, tools/, rizadeziza/) without a layer, and a link to a
    target of the same or a higher layer (a library links only lower layers),
  - a LINK_INTERFACE_MULTIPLICITY property in any CMake file (links that only resolve when
    repeated are a cycle in disguise),
  - a header of a library the target links neither directly nor through its dependencies,
  - a test helper (a header under a testing/ folder) included from code that is no test helper,
  - an SDK library (src/sdk/*) or the motion-sync engine library (rizadeziza/) that links a Qt
    target, directly or through its dependencies.

A header belongs to the target that compiles the source beside it of the same name, else to
the target with sources in the nearest folder above it (header-only libraries: the folder
given below).

usage: check_layers.py <build dir>
"""

import os
import re
import sys

# Headers a target may include without linking their library, with the reason, once.
EXCEPTIONS = {
    ("mvx_framework", "src/sdk/rendering/MorvexBlendMode.h"):
        "a plain value type of the renderer that the framework model hands out per drawable",
    ("mvx_framework", "src/sdk/rendering/MorvexTextureColor.h"):
        "a plain colour value of the renderer that the framework's colour overrides store",
}

# Header-only libraries name no sources, so their folders are given here.
HEADER_ONLY = {
    "viza_render_delegates": "src/framework/rendering/delegates",
    "viza_voice": "src/online/voice",
    "ovrlipsync_api": "platform/ovrlipsync/api",
    "platform_voicevox_api": "platform/voicevox/api",
}

# Folders whose code is checked; tests, benchmarks and generated files are not.
CHECKED_ROOTS = ("src/", "platform/", "tools/", "rizadeziza/")
# Where `#include "a/b.h"` is looked up, after the including file's own folder.
INCLUDE_ROOTS = ("src", "platform", "tools")
SDK_ROOT = "src/sdk/"
# Plain C++ without Qt: the SDK, and the engine library that other hosts load too.
QT_FREE_ROOTS = {SDK_ROOT: "an SDK library", "rizadeziza/": "the engine library"}
# The layer of each target, beside this check; docs/architecture.md shows the same table
# (tools/check_layer_table.py holds the two together).
LAYERS_FILE = os.path.join("tools", "layers.txt")
LAYER = re.compile(r"^L(\d+)(?:\.(\d+))?$")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
GENERATOR = re.compile(r"\$<[A-Z_]+:([^<>]*)>")
HEADER_SUFFIXES = (".h", ".hpp", ".inl")
SOURCE_SUFFIXES = (".cpp", ".cc", ".c")


class Target:
    def __init__(self, name, kind, folder, sources, links):
        self.name = name
        self.kind = kind
        self.folder = folder
        self.sources = sources
        self.links = links


def plain_names(field):
    """The names of a ;-list, with generator expressions such as $<LINK_ONLY:x> unwrapped."""
    previous = None
    while previous != field:
        previous = field
        field = GENERATOR.sub(lambda m: m.group(1), field)
    return [item for item in field.split(";") if item and "$<" not in item]


def read_graph(build, root):
    path = os.path.join(build, "viza-targets.tsv")
    if not os.path.isfile(path):
        sys.exit(f"check_layers: {path} is missing; configure the build first")
    targets = {}
    with open(path, encoding="utf-8") as graph:
        for line in graph:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 5:
                continue
            name, kind, folder, sources, links = fields
            resolved = []
            for source in plain_names(sources):
                full = os.path.normpath(os.path.join(folder, source))
                relative = os.path.relpath(full, root)
                if not relative.startswith("..") and os.path.isfile(full):
                    resolved.append(relative)
            targets[name] = Target(name, kind, os.path.relpath(folder, root), resolved, plain_names(links))
    return targets


def closure(targets, name):
    """Every name the target links, directly or through the targets it links."""
    seen = set()
    pending = list(targets[name].links)
    while pending:
        link = pending.pop()
        if link in seen:
            continue
        seen.add(link)
        if link in targets:
            pending.extend(targets[link].links)
    return seen


def is_test_helper(path):
    return "/testing/" in "/" + path


class Owners:
    """Which target a header belongs to."""

    def __init__(self, targets):
        self.by_stem = {}
        self.by_folder = {}
        for name, folder in HEADER_ONLY.items():
            if name in targets:
                self.by_folder[folder] = {name}
        for target in targets.values():
            for source in target.sources:
                if source.endswith(SOURCE_SUFFIXES):
                    self.by_stem.setdefault(os.path.splitext(source)[0], set()).add(target.name)
                    self.by_folder.setdefault(os.path.dirname(source), set()).add(target.name)

    def of(self, header):
        stem = os.path.splitext(header)[0]
        if stem in self.by_stem:
            return self.by_stem[stem]
        folder = os.path.dirname(header)
        while folder:
            if folder in self.by_folder:
                return self.by_folder[folder]
            folder = os.path.dirname(folder)
        return set()


def resolve(root, including, name):
    candidates = [os.path.join(os.path.dirname(including), name)]
    candidates += [os.path.join(base, name) for base in INCLUDE_ROOTS]
    for candidate in candidates:
        relative = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, relative)):
            return relative
    return None


def files_of(target, owners, root):
    """The target's sources and the headers that belong to it."""
    files = set(target.sources)
    folders = {os.path.dirname(source) for source in target.sources}
    for folder in folders:
        full = os.path.join(root, folder)
        for entry in os.listdir(full):
            path = os.path.join(folder, entry)
            if entry.endswith(HEADER_SUFFIXES) and target.name in owners.of(path):
                files.add(path)
    return sorted(f for f in files if f.startswith(CHECKED_ROOTS))


def check(root, build):
    targets = read_graph(build, root)
    owners = Owners(targets)
    problems = []
    used_exceptions = set()
    for target in sorted(targets.values(), key=lambda t: t.name):
        if not (target.folder + "/").startswith(CHECKED_ROOTS) or not target.sources:
            continue
        linked = closure(targets, target.name)
        for qt_free, what in QT_FREE_ROOTS.items():
            if target.folder.startswith(qt_free) or target.folder + "/" == qt_free:
                qt = sorted(link for link in linked if link.startswith("Qt"))
                if qt:
                    problems.append(f"{target.name}: {what} links Qt ({', '.join(qt)})")
        helper = all(is_test_helper(source) for source in target.sources)
        for path in files_of(target, owners, root):
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                content = text.read()
            for match in INCLUDE.finditer(content):
                header = resolve(root, path, match.group(1))
                if header is None or not header.startswith(CHECKED_ROOTS):
                    continue
                line = content.count("\n", 0, match.start()) + 1
                where = f"{path}:{line}"
                if is_test_helper(header) and not helper:
                    problems.append(f"{where}: {target.name} includes the test helper {header}")
                    continue
                owner = owners.of(header)
                if not owner or target.name in owner or owner & linked:
                    continue
                if (target.name, header) in EXCEPTIONS:
                    used_exceptions.add((target.name, header))
                    continue
                problems.append(f"{where}: {target.name} includes {header} of {', '.join(sorted(owner))}, "
                                f"which it does not link")
    problems += graph_problems(root, targets)
    for name in sorted(set(HEADER_ONLY) - set(targets)):
        problems.append(f"header-only library no longer in the build: {name}")
    for exception in sorted(set(EXCEPTIONS) - used_exceptions):
        if exception[0] in targets:
            problems.append(f"exception no longer needed: {exception[0]} -> {exception[1]}")
    return problems


def read_layers(root):
    """The layer table: target name -> (layer, sublayer), and what is wrong with the file."""
    path = os.path.join(root, LAYERS_FILE)
    if not os.path.isfile(path):
        return {}, [f"{LAYERS_FILE} is missing: every target needs a layer"]
    layers, problems = {}, []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            match = LAYER.match(fields[1]) if len(fields) == 2 else None
            if not match:
                problems.append(f"{LAYERS_FILE}:{number}: expected '<target> L<n>' or '<target> L<n>.<m>'")
            elif fields[0] in layers:
                problems.append(f"{LAYERS_FILE}:{number}: {fields[0]} has a layer already")
            else:
                layers[fields[0]] = (int(match.group(1)), int(match.group(2) or 0))
    return layers, problems


def layer_name(layer):
    return f"L{layer[0]}" if layer[1] == 0 else f"L{layer[0]}.{layer[1]}"


def cycles(targets):
    """The groups of targets that reach each other through their links (Tarjan), each sorted."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def links_of(name):
        return [link for link in targets[name].links if link in targets]

    for start in sorted(targets):
        if start in index:
            continue
        # An explicit stack of (target, its remaining links) instead of recursion.
        work = [(start, iter(links_of(start)))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            name, pending = work[-1]
            link = next(pending, None)
            if link is not None:
                if link not in index:
                    index[link] = low[link] = len(index)
                    stack.append(link)
                    on_stack.add(link)
                    work.append((link, iter(links_of(link))))
                elif link in on_stack:
                    low[name] = min(low[name], index[link])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[name])
            if low[name] == index[name]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == name:
                        break
                if len(group) > 1 or name in targets[name].links:
                    found.append(sorted(group))
    return sorted(found)


def cmake_files(root):
    for folder, subfolders, files in os.walk(root):
        # Build trees and installed packages hold CMake files that are not ours.
        subfolders[:] = [d for d in subfolders if not d.startswith(("build", ".")) and d != "node_modules"]
        for name in files:
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                yield os.path.join(folder, name)


def graph_problems(root, targets):
    """Cycles, targets without a layer, links that do not go down, and repeated-link crutches."""
    problems = []
    for group in cycles(targets):
        problems.append(f"a cycle of links: {' <-> '.join(group)}")
    layers, table_problems = read_layers(root)
    problems += table_problems
    for target in sorted(targets.values(), key=lambda t: t.name):
        if not (target.folder + "/").startswith(CHECKED_ROOTS):
            continue
        layer = layers.get(target.name)
        if layer is None:
            problems.append(f"{target.name} ({target.folder}): no layer; give it one in {LAYERS_FILE}, "
                            f"above every target it links, and add it to the table of docs/architecture.md")
            continue
        for link in sorted(set(target.links)):
            below = layers.get(link)
            if link in targets and below is not None and below >= layer:
                problems.append(f"{target.name} ({layer_name(layer)}) links {link} ({layer_name(below)}): "
                                f"a target links only targets of lower layers")
    for path in cmake_files(root):
        with open(path, encoding="utf-8", errors="replace") as text:
            if "LINK_INTERFACE_MULTIPLICITY" in text.read():
                problems.append(f"{os.path.relpath(path, root)}: LINK_INTERFACE_MULTIPLICITY stands for a cycle "
                                f"of links; break the cycle instead")
    return problems


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root, os.path.abspath(argv[1]))
    for problem in problems:
        print(f"[check_layers] {problem}", file=sys.stderr)
    if problems:
        print(f"[check_layers] {len(problems)} problem(s)", file=sys.stderr)
        return 1
    print("[check_layers] the targets form layers without cycles, and each includes only what it links")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
