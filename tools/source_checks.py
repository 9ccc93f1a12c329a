"""What the source checks share: the program's C++ sources, their code without comments and
string literals, and a command line that prints what a check found and fails when it found any.
"""

import os
import re

CHECKED_ROOTS = ("src", "platform", "tools")
SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.DOTALL)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"')


def strip(text):
    """The code without comments and string literals, line numbers kept."""
    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0))
    return COMMENT.sub(blank, STRING.sub(blank, text))


def sources(root):
    """Each C++ source below the checked roots: its path from ROOT with forward slashes, and its
    full path."""
    for top in CHECKED_ROOTS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith(SUFFIXES):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def check(root, problems_in, skipped=()):
    """What PROBLEMS_IN(path, text) finds in every source not under one of SKIPPED."""
    found = []
    for relative, full in sources(root):
        if skipped and relative.startswith(skipped):
            continue
        with open(full, encoding="utf-8", errors="replace") as source:
            found.extend(problems_in(relative, source.read()))
    return found


def main(argv, script, check_root, summary):
    """Runs CHECK_ROOT on the root the command line names (the tree SCRIPT lies in otherwise),
    prints each finding and SUMMARY(count) after them; 1 where anything was found."""
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(script)), "..")
    found = check_root(root)
    for line in found:
        print(line)
    if found:
        print(summary(len(found)))
        return 1
    return 0
