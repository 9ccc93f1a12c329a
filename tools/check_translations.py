#!/usr/bin/env python3
"""Fails when a text of the interface has no finished English translation.

lupdate collects every translatable text of the QML files and the C++ sources, merged into a
copy of resources/translation/tr_en.ts in a temporary folder; each text whose translation there
is missing, empty or still marked unfinished is named, so a new screen cannot reach English
users in Japanese. With --update the merged file replaces tr_en.ts (new texts enter it
unfinished, texts no source has any more leave it), ready for their translations.

A Japanese text written into a QML file outside qsTr (and its kin) never reaches lupdate: each
such string literal is named too, unless the table of texts meant to show in every language
(LITERALS_FOR_EVERY_LANGUAGE) holds it. Comments and the log's console calls are left alone.

The C++ sources under src are read the same way: a Japanese literal outside tr,
QCoreApplication::translate and the QT_*_NOOP marks is named, unless it only reaches the log or
a pattern. The log is a statement of qDebug and its kin (with or without a category), spdlog, a
QDebug stream of the same file, or a function of the same file whose body is one such statement;
a pattern is a literal of a statement that builds a QRegularExpression. Japanese that the
program keeps as data (names other programs and services know it by, the voice engine's own
names) is listed in CPP_LITERALS_KEPT_AS_DATA. The platform layers show no text.

The finished English translations keep the interface's conventions: a title's placeholder that
the Japanese writes in lenticular brackets ("カメラ 【%1】") stands in braces ("Camera {%1}"), and
no word is written as one with capitals inside ("HandPosition"), the form of a name in code,
unless WORDS_WRITTEN_AS_ONE lists it as a name users know in that form.

usage: check_translations.py [--lupdate PATH] [--update] [SOURCE_ROOT]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# Where the interface's texts live, relative to the source root, and the files lupdate reads.
SOURCE_FOLDERS = ("resources/qml", "src")
EXTENSIONS = "qml,js,cpp,h"
ENGLISH = "resources/translation/tr_en.ts"


# Japanese letters: kana, the half-width kana and the ideographs.
JAPANESE = re.compile(r"[\u3040-\u30ff\u3400-\u4dbf\u4e00-\u9fff\uff66-\uff9f]")
# The literal is the (first or, after a context, second) argument of a translating call.
TRANSLATED = re.compile(r"\b(qsTr|qsTranslate|qsTrId|QT_TR_NOOP|QT_TRANSLATE_NOOP)\s*\(\s*(\"[^\"]*\"\s*,\s*)?$")
# Japanese literals of the QML files that every language shows as they are, and why.
LITERALS_FOR_EVERY_LANGUAGE = {
    "言語 / Language": "the language setting's label reads in both, whatever language is chosen",
    "日本語": "each language is named in itself in the language box",
    "中文（简体）": "each language is named in itself in the language box",
    "中文（繁體）（自動翻譯）": "each language is named in itself in the language box",
    "( あ / A )": "the vowel sliders name each vowel in kana and letters",
    "( い / I )": "the vowel sliders name each vowel in kana and letters",
    "( う / U )": "the vowel sliders name each vowel in kana and letters",
    "( え / E )": "the vowel sliders name each vowel in kana and letters",
    "( お / O )": "the vowel sliders name each vowel in kana and letters",
    "( 縦 / Mouth Open )": "the mouth sliders name each shape in both",
    "( 横 / Mouth Width )": "the mouth sliders name each shape in both",
    "シーン": "the Japanese interface's own file-name stem, chosen by language beside \"Scene\"",
}


# Japanese literals of the C++ sources that are data, not texts of the interface, and why; a key
# is a literal or a source file (relative to the root) whose literals are all such data.
CPP_LITERALS_KEPT_AS_DATA = {
    "AI 字幕": "the default name of the OBS text source the subtitles go to, kept in the settings",
    "#配信素材": "the market's tag for streaming items, sent in the search",
    "src/online/voice/VoiceStyleTable.cpp": "the voice engine's styles, under the names the engine gives them",
}
CPP_FOLDERS = ("src",)

# A title's placeholder in lenticular brackets, which the English writes in braces.
BRACKETED_PLACEHOLDER = re.compile(r"【(%\d+)】")
# A word with capitals inside: "HandPosition" is a name of the code, not English.
GLUED_WORD = re.compile(r"\b[A-Z][a-z]+(?:[A-Z][a-z]+)+\b")
# Words that the English translations write as one, and why.
WORDS_WRITTEN_AS_ONE = {
    "ArtMesh": "the model format's name for a drawn mesh, as the model editor names it",
    "ArtMeshes": "the model format's name for drawn meshes, as the model editor names them",
    "WebSocket": "the protocol's name, as OBS names its server",
    "EyeBallForm": "the name the phone's face tracker gives the value",
    "TextEdit": "the script editor's own example text names the editor",
}
# Calls whose string arguments lupdate collects (the last name of a qualified call).
CPP_TRANSLATING = {"tr", "translate", "qtTrId", "QT_TR_NOOP", "QT_TR_NOOP_UTF8", "QT_TR_N_NOOP",
                   "QT_TRANSLATE_NOOP", "QT_TRANSLATE_NOOP3", "QT_TRANSLATE_N_NOOP", "QT_TRANSLATE_N_NOOP3",
                   "QT_TRID_NOOP", "QT_TRID_N_NOOP"}
CPP_LOG = re.compile(r"^(qC?(Debug|Info|Warning|Critical)|qFatal|spdlog|SPDLOG_\w+)$")
# A function of one log statement, "void warn(const QString& text) { qWarning() << text; }".
CPP_LOG_HELPER = re.compile(r"\b(\w+)\s*\([^(){};]*\)\s*(?:const\s*)?(?:noexcept\s*)?"
                            r"\{\s*(?:qC?(?:Debug|Info|Warning|Critical)|spdlog)\b[^;{}]*;\s*\}")
CPP_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0"}
CPP_STRING_PREFIXES = {"u8", "u", "U", "L", "R", "u8R", "uR", "UR", "LR"}


def cpp_tokens(text):
    """The tokens of C++ TEXT outside comments, each (kind, line, value, end offset): "string" for
    a literal (adjacent pieces joined as the compiler joins them), "name" and "mark" (one
    character of punctuation)."""
    tokens = []
    i, line, end = 0, 1, len(text)
    while i < end:
        c = text[i]
        if text.startswith("//", i):
            stop = text.find("\n", i)
            i = end if stop < 0 else stop
        elif text.startswith("/*", i):
            stop = text.find("*/", i + 2)
            stop = end if stop < 0 else stop + 2
            line += text.count("\n", i, stop)
            i = stop
        elif c == '"':
            start_line = line
            prefix = tokens[-1][2] if tokens and tokens[-1][0] == "name" and tokens[-1][3] == i else None
            if prefix in CPP_STRING_PREFIXES:
                tokens.pop()
            else:
                prefix = ""
            if prefix.endswith("R"):
                open_at = text.find("(", i + 1)
                delimiter = text[i + 1:open_at] if open_at >= 0 else ""
                close = text.find(")" + delimiter + '"', open_at + 1) if open_at >= 0 else -1
                close = end if close < 0 else close
                literal = text[open_at + 1:close] if open_at >= 0 else ""
                j = min(end, close + len(delimiter) + 2)
            else:
                j, chars = i + 1, []
                while j < end and text[j] != '"' and text[j] != "\n":
                    if text[j] == "\\" and j + 1 < end:
                        chars.append(CPP_ESCAPES.get(text[j + 1], text[j + 1]))
                        j += 2
                        continue
                    chars.append(text[j])
                    j += 1
                literal, j = "".join(chars), j + 1
            line += text.count("\n", i, j)
            if tokens and tokens[-1][0] == "string":
                _, first_line, joined, _ = tokens.pop()
                tokens.append(("string", first_line, joined + literal, j))
            else:
                tokens.append(("string", start_line, literal, j))
            i = j
        elif c == "'":
            # A digit separator (1'000) or a character literal.
            word = re.search(r"[\w.]*$", text[max(0, i - 64):i]).group(0)
            if word[:1].isdigit():
                i += 1
                continue
            j = i + 1
            while j < end and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            tokens.append(("mark", line, "'", j + 1))
            i = j + 1
        elif c.isalpha() or c == "_":
            j = i
            while j < end and (text[j].isalnum() or text[j] == "_"):
                j += 1
            tokens.append(("name", line, text[i:j], j))
            i = j
        else:
            if c == "\n":
                line += 1
            elif not c.isspace():
                tokens.append(("mark", line, c, i + 1))
            i += 1
    return tokens


def cpp_shown_literals(text):
    """(line, text) of each Japanese literal of C++ TEXT that may reach a person untranslated."""
    log_names = set(re.findall(r"\bQDebug\s+(\w+)\s*[=({;]", text))
    log_names.update(match.group(1) for match in CPP_LOG_HELPER.finditer(text))
    found = []
    calls = []       # the name before each open bracket, innermost last
    statement = []   # the names of the statement so far
    previous = None
    for kind, line, value, _ in cpp_tokens(text):
        if kind == "mark" and value in "({[":
            calls.append(previous if value == "(" else None)
            if value == "{":
                statement = []
        elif kind == "mark" and value in ")}]":
            if calls:
                calls.pop()
            if value == "}":
                statement = []
        elif kind == "mark" and value == ";":
            statement = []
        elif kind == "name":
            statement.append(value)
        elif kind == "string" and JAPANESE.search(value):
            translated = bool(calls) and calls[-1] in CPP_TRANSLATING
            logged = any(CPP_LOG.match(name) or name in log_names for name in statement)
            pattern = "QRegularExpression" in statement
            if not (translated or logged or pattern):
                found.append((line, value))
        previous = value if kind == "name" else None
    return found


def string_literals(text):
    """(line, offset, text) of every string literal of QML or JavaScript TEXT outside comments."""
    found = []
    i, line, end = 0, 1, len(text)
    while i < end:
        if text.startswith("//", i):
            stop = text.find("\n", i)
            i = end if stop < 0 else stop
        elif text.startswith("/*", i):
            stop = text.find("*/", i + 2)
            stop = end if stop < 0 else stop + 2
            line += text.count("\n", i, stop)
            i = stop
        elif text[i] in "\"'`":
            quote, j, chars = text[i], i + 1, []
            while j < end and text[j] != quote and (quote == "`" or text[j] != "\n"):
                if text[j] == "\\" and j + 1 < end:
                    chars.append(text[j + 1])
                    j += 2
                    continue
                chars.append(text[j])
                j += 1
            found.append((line, i, "".join(chars)))
            line += text.count("\n", i, j)
            i = j + 1
        else:
            if text[i] == "\n":
                line += 1
            i += 1
    return found


def untranslated_literals(root):
    """(path, line, text) of every Japanese string literal of the QML files left out of lupdate."""
    found = []
    qml = os.path.join(root, "resources", "qml")
    for folder, _, names in sorted(os.walk(qml)):
        for name in sorted(names):
            if not name.endswith((".qml", ".js")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as file:
                text = file.read()
            for line, offset, literal in string_literals(text):
                if not JAPANESE.search(literal) or literal in LITERALS_FOR_EVERY_LANGUAGE:
                    continue
                before = text[text.rfind("\n", 0, offset) + 1:offset]
                if TRANSLATED.search(before) or "console." in before:
                    continue
                found.append((os.path.relpath(path, root), line, literal))
    return found


def untranslated_cpp_literals(root):
    """(path, line, text) of every Japanese literal of the C++ sources left out of lupdate."""
    found = []
    for top in CPP_FOLDERS:
        for folder, _, names in sorted(os.walk(os.path.join(root, top))):
            for name in sorted(names):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, root).replace(os.sep, "/")
                if relative in CPP_LITERALS_KEPT_AS_DATA:
                    continue
                with open(path, encoding="utf-8") as file:
                    text = file.read()
                for line, literal in cpp_shown_literals(text):
                    if literal not in CPP_LITERALS_KEPT_AS_DATA and literal not in LITERALS_FOR_EVERY_LANGUAGE:
                        found.append((relative, line, literal))
    return found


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


def translation_problems(ts_file):
    """(context, source, translation, problem) of each finished translation that breaks a
    convention of the interface's English texts, in the file's order."""
    problems = []
    for context in ET.parse(ts_file).getroot().iter("context"):
        name = context.findtext("name", default="")
        for message in context.iter("message"):
            translation = message.find("translation")
            if not finished(translation):
                continue
            source = message.findtext("source", default="")
            texts = [form.text or "" for form in translation.findall("numerusform")] or [translation.text or ""]
            for text in texts:
                for placeholder in BRACKETED_PLACEHOLDER.findall(source):
                    if "{" + placeholder + "}" not in text:
                        problems.append((name, source, text, f"writes {placeholder} without braces"))
                for word in GLUED_WORD.findall(text):
                    if word not in WORDS_WRITTEN_AS_ONE:
                        problems.append((name, source, text, f"writes {word!r} as one word"))
    return problems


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
        broken = translation_problems(merged)
        if args.update:
            shutil.copyfile(merged, english)
    literals = untranslated_literals(root)
    cpp_literals = untranslated_cpp_literals(root)
    if not missing and not broken and not literals and not cpp_literals:
        return 0
    if missing:
        print(f"These texts have no finished English translation in {ENGLISH}"
              f"{' (added as unfinished)' if args.update else ''}:")
        for context, source in missing:
            print(f"  [{context}] {source!r}")
        if not args.update:
            print("Add them with: python3 tools/check_translations.py --update, then translate them.")
    if broken:
        print(f"These English translations in {ENGLISH} break a convention of the interface's texts:")
        for context, source, text, problem in broken:
            print(f"  [{context}] {source!r} -> {text!r}: {problem}")
        print("A title's placeholder stands in braces, \"Camera {%1}\"; words are written apart, or listed"
              " in WORDS_WRITTEN_AS_ONE.")
    if literals:
        print("These Japanese texts of the QML files are shown outside qsTr, so no language translates them:")
        for path, line, literal in literals:
            print(f"  {path}:{line}: {literal!r}")
        print("Wrap them in qsTr, or add a text meant for every language to LITERALS_FOR_EVERY_LANGUAGE.")
    if cpp_literals:
        print("These Japanese texts of the C++ sources reach no translation (outside tr and the log):")
        for path, line, literal in cpp_literals:
            print(f"  {path}:{line}: {literal!r}")
        print("Wrap them in tr or QCoreApplication::translate, or add data that is no text of the interface"
              " to CPP_LITERALS_KEPT_AS_DATA.")
    return 1


if __name__ == "__main__":
    sys.exit(main())
