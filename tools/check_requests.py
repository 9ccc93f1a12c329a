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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import source_checks  # noqa: E402
from source_checks import strip  # noqa: E402

# The bounded request itself.
ALLOWED = ("src/online/http/",)
VERBS = r"(?:get|post|put|head|deleteResource|sendCustomRequest)"

REPLY = re.compile(r"\bQNetworkReply\b")
CLASS_CALL = re.compile(r"\bQNetworkAccessManager\s*::\s*" + VERBS + r"\s*\(")
# `QNetworkAccessManager* name`, `QPointer<QNetworkAccessManager> name`,
# `std::unique_ptr<QNetworkAccessManager> name`, `QNetworkAccessManager name`.
DECLARED = re.compile(
    r"\bQNetworkAccessManager\s*(?:>\s*)?(?:\*|&)?\s*(?:const\s*)?(?:\*\s*)?([A-Za-z_]\w*)\s*(\()?")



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


def check(root):
    return source_checks.check(root, problems_in, ALLOWED)


def main(argv):
    return source_checks.main(argv, __file__, check,
                              lambda count: f"[check_requests] {count} request(s) outside src/online/http")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
