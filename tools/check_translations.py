#!/usr/bin/env python3
"""Fails when a text of the interface has no finished English translation.

lupdate collects every translatable text of the QML files and the C++ sources, merged into a
copy of resources/translation/tr_en.ts in a temporary folder; each text whose translation there
is missing, empty or still marked unfinished is named, so a new screen cannot reach English
users in Japanese. With --update the merged file replaces tr_en.ts (new texts enter it
unfinished, texts no source has any more leave it), ready for their translations.

usage: check_translations.py [--lupdate PATH] [--update] [SOURCE_ROOT]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# Where the interface's texts live, relative to the source root, and the files lupdate reads.
SOURCE_FOLDERS = ("resources/qml", "src")
EXTENSIONS = "qml,js,cpp,h"
ENGLISH = "resources/translation/tr_en.ts"


def find_lupdate(given):
    if given:
        return given
    for candidate in ("/usr/lib/qt6/bin/lupdate", shutil.which("lupdate6"), shutil.which("lupdate")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    sys.exit("check_translations: lupdate not found (Debian: qt6-l10n-tools)")


def merge(lupdate, root, target):
    """lupdate over the sources into target (a copy of the English file); its output on failure."""
    folders = [os.path.join(root, folder) for folder in SOURCE_FOLDERS]
    command = [lupdate, "-locations", "none", "-no-obsolete", "-extensions", EXTENSIONS, *folders, "-ts", target]
    result = subprocess.run(command, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"check_translations: lupdate failed ({result.returncode}):\n{result.stdout}{result.stderr}")


def finished(translation):
    """A translation that lrelease keeps and that holds text (every form of a plural)."""
    if translation is None or translation.get("type") in ("unfinished", "vanished", "obsolete"):
        return False
    forms = translation.findall("numerusform")
    if forms:
        return all((form.text or "").strip() for form in forms)
    return bool((translation.text or "").strip())


def untranslated(ts_file):
    """(context, source) of every message without a finished translation, in the file's order."""
    missing = []
    for context in ET.parse(ts_file).getroot().iter("context"):
        name = context.findtext("name", default="")
        for message in context.iter("message"):
            if not finished(message.find("translation")):
                missing.append((name, message.findtext("source", default="")))
    return missing


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--lupdate", help="the lupdate program (default: Qt 6's)")
    parser.add_argument("--update", action="store_true", help="write the merged file back into tr_en.ts")
    args = parser.parse_args(argv)

    root = os.path.abspath(args.root)
    english = os.path.join(root, ENGLISH)
    lupdate = find_lupdate(args.lupdate)
    with tempfile.TemporaryDirectory(prefix="viza-translations-") as folder:
        merged = os.path.join(folder, "tr_en.ts")
        shutil.copyfile(english, merged)
        merge(lupdate, root, merged)
        missing = untranslated(merged)
        if args.update:
            shutil.copyfile(merged, english)
    if not missing:
        return 0
    print(f"These texts have no finished English translation in {ENGLISH}"
          f"{' (added as unfinished)' if args.update else ''}:")
    for context, source in missing:
        print(f"  [{context}] {source!r}")
    if not args.update:
        print("Add them with: python3 tools/check_translations.py --update, then translate them.")
    return 1


if __name__ == "__main__":
    sys.exit(main())
