#!/usr/bin/env python3
"""Checks that every request to a server goes through the bounded request (src/online/http).

Outside that folder, in the program's code (src/, platform/, tools/), it reports:
  - any use of QNetworkReply: an answer read there is read without the bounds of its kind
    (a body taken whole, no deadline, any redirect);
  - a call of get, post, put, head, deleteResource or sendCustomRequest on a
    QNetworkAccessManager: on the class itself (QNetworkAccessManager::get), on a name declared
    with that type (a pointer, a QPointer, a smart pointer or a value) or on a function declared
    to return one.

usage: check_requests.py [source root]
"""

import os
import re
import sys

CHECKED_ROOTS = ("src", "platform", "tools")
# The bounded request itself.
ALLOWED = ("src/online/http/",)
SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
VERBS = r"(?:get|post|put|head|deleteResource|sendCustomRequest)"

REPLY = re.compile(r"\bQNetworkReply\b")
CLASS_CALL = re.compile(r"\bQNetworkAccessManager\s*::\s*" + VERBS + r"\s*\(")
# `QNetworkAccessManager* name`, `QPointer<QNetworkAccessManager> name`,
# `std::unique_ptr<QNetworkAccessManager> name`, `QNetworkAccessManager name`.
DECLARED = re.compile(
    r"\bQNetworkAccessManager\s*(?:>\s*)?(?:\*|&)?\s*(?:const\s*)?(?:\*\s*)?([A-Za-z_]\w*)\s*(\()?")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.DOTALL)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"')


def strip(text):
    """The code without comments and string literals, line numbers kept."""
    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0))
    return COMMENT.sub(blank, STRING.sub(blank, text))


def problems_in(path, text):
    code = strip(text)
    found = []
    lines = code.split("\n")
    names = set()
    functions = set()
    for match in DECLARED.finditer(code):
        name, call = match.group(1), match.group(2)
        if name in ("const",):
            continue
        (functions if call else names).add(name)
    for number, line in enumerate(lines, 1):
        if REPLY.search(line):
            found.append(f"{path}:{number}: QNetworkReply outside the bounded request "
                         "(ask through Http::Request, which bounds the answer by its kind)")
        if CLASS_CALL.search(line):
            found.append(f"{path}:{number}: a request sent on QNetworkAccessManager itself")
        for name in names:
            if re.search(r"\b" + re.escape(name) + r"\s*(?:->|\.)\s*" + VERBS + r"\s*\(", line):
                found.append(f"{path}:{number}: a request sent on the network access manager "
                             f"'{name}' (use Http::Request)")
        for name in functions:
            if re.search(r"\b" + re.escape(name) + r"\s*\([^()]*\)\s*(?:->|\.)\s*" + VERBS + r"\s*\(", line):
                found.append(f"{path}:{number}: a request sent on the network access manager "
                             f"'{name}()' returns (use Http::Request)")
    return found


def sources(root):
    for top in CHECKED_ROOTS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith(SUFFIXES):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def check(root):
    found = []
    for relative, full in sources(root):
        if relative.startswith(ALLOWED):
            continue
        with open(full, encoding="utf-8", errors="replace") as source:
            found.extend(problems_in(relative, source.read()))
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = check(root)
    for line in found:
        print(line)
    if found:
        print(f"[check_requests] {len(found)} request(s) outside src/online/http")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
