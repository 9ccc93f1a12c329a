#!/usr/bin/env python3
"""The translation check on small made-up source trees, with the real lupdate."""

import contextlib
import io
import os
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_translations  # noqa: E402

LUPDATE = os.environ.get("VIZA_LUPDATE") or check_translations.find_lupdate(None)

HEADER = '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="en_US">\n'


def message(source, translation, kind=None):
    attribute = f' type="{kind}"' if kind else ""
    return (f"    <message>\n        <source>{source}</source>\n"
            f"        <translation{attribute}>{translation}</translation>\n    </message>\n")


def ts(contexts):
    """A translation file from {context: [message, ...]}."""
    body = "".join(f"<context>\n    <name>{name}</name>\n{''.join(messages)}</context>\n"
                   for name, messages in contexts.items())
    return HEADER + body + "</TS>\n"


class Tree:
    """A source root with the folders the check reads and an English translation file."""

    def __init__(self, files, english):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        for path, text in files.items():
            self.write(path, textwrap.dedent(text))
        self.write(check_translations.ENGLISH, english)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as file:
            file.write(text)

    def read(self, path):
        with open(os.path.join(self.root, path), encoding="utf-8") as file:
            return file.read()

    def check(self, *options):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_translations.main(["--lupdate", LUPDATE, *options, self.root])
        return status, out.getvalue()

    def close(self):
        self.folder.cleanup()


SOURCES = {
    "resources/qml/Panel.ui.qml": """\
        import QtQuick
        Item {
            property string title: qsTr("パネル")
            property string hint: qsTr("閉じる")
        }
        """,
    "src/qml/Context.cpp": """\
        #include <QObject>
        namespace Viza {
        class Context : public QObject
        {
            Q_OBJECT
        public:
            QString failed() const { return tr("保存に失敗しました"); }
        };
        }
        """,
}


class CheckTranslations(unittest.TestCase):
    def tree(self, english, files=SOURCES):
        tree = Tree(files, english)
        self.addCleanup(tree.close)
        return tree

    def test_every_text_translated_passes(self):
        tree = self.tree(ts({
            "Panel.ui": [message("パネル", "Panel"), message("閉じる", "Close")],
            "Viza::Context": [message("保存に失敗しました", "Failed to save")],
        }))
        self.assertEqual(tree.check(), (0, ""))

    def test_names_each_text_without_a_finished_translation(self):
        # Missing, empty, unfinished (a guess lrelease would still compile in) and a text kept
        # under another context are all reported; a text no source has any more is not.
        cases = {
            "missing": ts({"Panel.ui": [message("パネル", "Panel"), message("閉じる", "Close")]}),
            "empty": ts({"Panel.ui": [message("パネル", "Panel"), message("閉じる", "Close")],
                         "Viza::Context": [message("保存に失敗しました", "")]}),
            "unfinished": ts({"Panel.ui": [message("パネル", "Panel"), message("閉じる", "Close")],
                              "Viza::Context": [message("保存に失敗しました", "Failed to save", "unfinished")]}),
            "other context": ts({"Panel.ui": [message("パネル", "Panel"), message("閉じる", "Close")],
                                 "Viza::Other": [message("保存に失敗しました", "Failed to save")]}),
        }
        for name, english in cases.items():
            with self.subTest(name):
                status, out = self.tree(english).check()
                self.assertEqual(status, 1)
                self.assertIn("[Viza::Context] '保存に失敗しました'", out)
                self.assertNotIn("パネル", out)
                self.assertNotIn("閉じる", out)

    def test_a_new_screen_fails_until_translated(self):
        files = dict(SOURCES)
        files["resources/qml/New.qml"] = 'import QtQuick\nText { text: qsTr("新しい画面") }\n'
        english = ts({
            "Panel.ui": [message("パネル", "Panel"), message("閉じる", "Close")],
            "Viza::Context": [message("保存に失敗しました", "Failed to save")],
        })
        tree = self.tree(english, files)
        status, out = tree.check()
        self.assertEqual(status, 1)
        self.assertIn("[New] '新しい画面'", out)
        # The check itself leaves the file alone.
        self.assertEqual(tree.read(check_translations.ENGLISH), english)

    def test_update_adds_new_texts_unfinished_and_drops_gone_ones(self):
        tree = self.tree(ts({
            "Panel.ui": [message("パネル", "Panel"), message("閉じる", "Close"), message("消えた", "Gone")],
            "Viza::Context": [message("保存に失敗しました", "Failed to save")],
        }), {**SOURCES, "resources/qml/New.qml": 'import QtQuick\nText { text: qsTr("新しい画面") }\n'})
        status, out = tree.check("--update")
        self.assertEqual(status, 1)
        self.assertIn("[New] '新しい画面'", out)
        written = tree.read(check_translations.ENGLISH)
        self.assertIn("<source>新しい画面</source>\n        <translation type=\"unfinished\">", written)
        self.assertIn("<translation>Panel</translation>", written)
        self.assertNotIn("消えた", written)
        # Translating the new text makes the tree pass.
        tree.write(check_translations.ENGLISH, written.replace(
            '<translation type="unfinished"></translation>', "<translation>New screen</translation>"))
        self.assertEqual(tree.check(), (0, ""))

    def test_translations_keep_the_conventions_of_the_interfaces_texts(self):
        files = {**SOURCES, "resources/qml/Titles.qml": """\
            import QtQuick
            Item {
                property string a: qsTr("カメラ 【%1】")
                property string b: qsTr("手の位置")
                property string c: qsTr("メッシュ")
            }
            """}
        others = {"Panel.ui": [message("パネル", "Panel"), message("閉じる", "Close")],
                  "Viza::Context": [message("保存に失敗しました", "Failed to save")]}
        good = ts({**others, "Titles": [message("カメラ 【%1】", "Camera {%1}"), message("手の位置", "Hand position"),
                                        message("メッシュ", "ArtMesh")]})
        self.assertEqual(self.tree(good, files).check(), (0, ""))
        bad = ts({**others, "Titles": [message("カメラ 【%1】", "Camera [%1]"), message("手の位置", "HandPosition"),
                                       message("メッシュ", "ArtMesh")]})
        status, out = self.tree(bad, files).check()
        self.assertEqual(status, 1)
        self.assertIn("[Titles] 'カメラ 【%1】' -> 'Camera [%1]': writes %1 without braces", out)
        self.assertIn("[Titles] '手の位置' -> 'HandPosition': writes 'HandPosition' as one word", out)
        self.assertNotIn("ArtMesh", out)

    def test_a_japanese_literal_shown_outside_qstr_fails(self):
        english = ts({
            "Panel.ui": [message("パネル", "Panel"), message("閉じる", "Close")],
            "Shown": [message("パネル", "Panel")],
            "Viza::Context": [message("保存に失敗しました", "Failed to save")],
        })
        # Each case: a QML file's text, and the literal the check names (None: it passes).
        cases = {
            "a planted literal": ('Text { text: "データがありません" }\n', "データがありません"),
            "one drawn on a canvas": ('Item { function paint(g) { g.fillText(\'データ\', 0, 0) } }\n', "データ"),
            "one in a template": ('Text { text: `名前: ${name}` }\n', "名前: ${name}"),
            "one meant for every language": ('Text { text: "言語 / Language" }\n', None),
            "one inside qsTr": ('Text { text: qsTr("パネル") }\n', None),
            "one inside qsTranslate": ('Text { text: qsTranslate("Panel.ui", "閉じる") }\n', None),
            "one in comments": ('// "データ"\n/* "データ" */\nText { }\n', None),
            "one for the log": ('Item { Component.onCompleted: console.warn("データ") }\n', None),
        }
        for name, (text, named) in cases.items():
            with self.subTest(name):
                tree = self.tree(english, {**SOURCES, "resources/qml/sub/Shown.qml": "import QtQuick\n" + text})
                status, out = tree.check()
                if named is None:
                    self.assertEqual((status, out), (0, ""))
                else:
                    self.assertEqual(status, 1)
                    self.assertIn(f"resources/qml/sub/Shown.qml:2: {named!r}", out)


    def test_a_japanese_cpp_literal_shown_outside_tr_fails(self):
        english = ts({
            "Panel.ui": [message("パネル", "Panel"), message("閉じる", "Close")],
            "Viza::Context": [message("保存に失敗しました", "Failed to save")],
        })
        # Each case: the body of a C++ function, and the literal the check names on the body's
        # last line (None: it passes).
        cases = {
            "set as a label's text": ('label->setText(QStringLiteral("データがありません"));', "データがありません"),
            "in a message box": ('QtEx::showMessageBox({QMessageBox::Warning, QStringLiteral("Error"),\n'
                                 '                      "読み込めません", QMessageBox::Ok});', "読み込めません"),
            "returned to QML": ('return QString::fromUtf8(u8"タイトル");', "タイトル"),
            "raw, in pieces": ('notify(R"(前半)" "後半");', "前半後半"),
            "after a digit separator and a quote character": (
                "int n = 1'000; char quote = '\"'; setText(\"名前\");", "名前"),
            "in tr's context but outside it": ('setText(tr("保存に失敗しました") + "です");', "です"),
            "one meant for every language": ('setText(QStringLiteral("言語 / Language"));', None),
            "data the program keeps": ('name = QStringLiteral("AI 字幕");', None),
            "inside translate, over lines": ('setText(QCoreApplication::translate("Viza::Context",\n'
                                             '                                    "保存に" "失敗しました"));', None),
            "marked for a later translation": ('show(QT_TRANSLATE_NOOP("Viza::Context", "保存に失敗しました"));', None),
            "in comments": ('// setText("データ")\n/* "データ" */', None),
            "for the log": ('qWarning() << "[stt] データ" << 1;\nqCDebug(lcMain).noquote() << "開始"\n'
                            '    << QStringLiteral("続き");\nspdlog::warn("失敗 {}", 2);', None),
            "for the log through a stream": ('QDebug line = qDebug();\nline << "抑制";', None),
            "for the log through a helper": ('warn(QStringLiteral("ヘッダが短すぎる"));', None),
            "as a pattern": ('static const QRegularExpression pattern(QStringLiteral("<p>過去の"));', None),
        }
        for name, (body, named) in cases.items():
            with self.subTest(name):
                source = ("#include <QString>\n"
                          "void warn(const QString& text) { qWarning().noquote() << text; }\n"
                          "void shown()\n{\n" + body + "\n}\n")
                tree = self.tree(english, {**SOURCES, "src/sub/Shown.cpp": source})
                status, out = tree.check()
                if named is None:
                    self.assertEqual((status, out), (0, ""))
                else:
                    self.assertEqual(status, 1)
                    self.assertIn(f"src/sub/Shown.cpp:{5 + body.count(chr(10))}: {named!r}", out)


if __name__ == "__main__":
    unittest.main()
