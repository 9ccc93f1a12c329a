#include <gtest/gtest.h>

#include <unistd.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "qtex/FileDialog.h"
#include "qtex/FileFilterProxyModel.h"
#include "qtex/FloatSlider.h"
#include "qtex/JavaScriptEditWindow.h"
#include "qtex/TextEdit.h"
#include "qtex/UrlConversion.h"
#include "support/CaptureLog.h"

namespace {

using namespace Vexalo::Orvena::QtEx;

TEST(UrlConversion, TurnsLocalAndResourceUrlsIntoPaths)
{
    struct Case {
        const char* url;
        bool local;
        const char* path;
    };
    const Case cases[] = {{"qrc:/images/idle.png", true, ":/images/idle.png"},
                          {"qrc:///images/idle.png", true, ":/images/idle.png"},
                          {"qrc:/images/a%20b%C3%A9.png", true, ":/images/a bé.png"},
                          // A drive letter is only a folder name here.
                          {"file:///C:/models/a.zip", true, "/C:/models/a.zip"},
                          {"file:///home/me/a.zip", true, "/home/me/a.zip"},
                          {"https://example.org/a.zip", false, ""},
                          {"models/a.zip", false, ""}};
    for (const Case& c : cases) {
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(isLocalOrResourceUrl(url), c.local) << c.url;
        EXPECT_EQ(urlToLocalPath(url), QString::fromUtf8(c.path)) << c.url;
    }
}

TEST(FloatSlider, ReportsHundredthsOfItsPosition)
{
    FloatSlider slider;
    EXPECT_EQ(slider.floatValue(), 0.0f);
    QSignalSpy values(&slider, &FloatSlider::floatValueChanged);
    slider.setValue(37);
    EXPECT_EQ(slider.floatValue(), 37.0f / 100.0f);
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values[0][0].toFloat(), 37.0f / 100.0f);
    slider.setValue(37);
    EXPECT_EQ(values.count(), 1);
    slider.setRange(-300, 0);
    EXPECT_EQ(values.count(), 2); // the range moved the position to 0
    slider.setValue(-250);
    EXPECT_EQ(slider.floatValue(), -2.5f);
}

// An editor window on screen, so key presses reach it as a person's would.
struct Editor {
    JavaScriptEditWindow window;
    TextEdit* edit = window.editor();
    QCompleter* completer = edit->attachedCompleter();

    Editor()
    {
        window.show();
        edit->setFocus();
        QApplication::setActiveWindow(&window);
    }
    void type(const char* text) { QTest::keyClicks(edit, QString::fromUtf8(text)); }
    void control(Qt::Key key) { QTest::keyClick(edit, key, Qt::ControlModifier); }
    bool popup() const { return completer->popup()->isVisible(); }
    QStringList offered() const
    {
        QStringList words;
        for (int i = 0; i < completer->completionCount(); ++i) {
            completer->setCurrentRow(i);
            words << completer->currentCompletion();
        }
        return words;
    }
};

TEST(TextEdit, CompletesWordsOfThreeLettersOrOnRequest)
{
    {
        Editor editor;
        editor.type("fun");
        EXPECT_TRUE(editor.popup());
        EXPECT_EQ(editor.offered(), QStringList{"function"});
        editor.type(" ");
        EXPECT_FALSE(editor.popup());
    }
    {
        Editor editor;
        editor.type("co");
        EXPECT_FALSE(editor.popup());
        editor.control(Qt::Key_E);
        EXPECT_TRUE(editor.popup());
        EXPECT_EQ(editor.offered(), (QStringList{"console", "const"}));
        EXPECT_EQ(editor.edit->toPlainText(), "co");
    }
    {
        Editor editor;
        editor.control(Qt::Key_E);
        EXPECT_EQ(editor.completer->completionCount(), 6);
    }
    {
        Editor editor;
        editor.type("FUN");
        editor.edit->insertCompletion("function");
        EXPECT_EQ(editor.edit->toPlainText(), "FUNction");
    }
    {
        Editor editor;
        editor.type("let(");
        EXPECT_FALSE(editor.popup());
    }
}

QTextCharFormat formatAt(const QTextBlock& block, int position)
{
    QTextCharFormat result;
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (position >= range.start && position < range.start + range.length)
            result.merge(range.format);
    }
    return result;
}

TEST(SyntaxHighlighter, ColoursKeywordsStringsAndComments)
{
    JavaScriptEditWindow window;
    TextEdit* edit = window.editor();
    const QBrush link = QGuiApplication::palette().link();
    const QBrush placeholder = QGuiApplication::palette().placeholderText();
    edit->setPlainText("let a = \"x\" + \"y\"; // done\n/* one\ntwo\nthree\nfour */ if\n/*/ else\nconst /* open\nmore");
    QTextDocument* document = edit->document();
    const QTextBlock first = document->findBlockByNumber(0);
    EXPECT_EQ(formatAt(first, 0).fontWeight(), 700);
    EXPECT_EQ(formatAt(first, 8).foreground(), link);  // first quote
    EXPECT_EQ(formatAt(first, 12).foreground(), link); // the plus between the strings
    EXPECT_EQ(formatAt(first, 16).foreground(), link); // last quote
    EXPECT_TRUE(formatAt(first, 19).fontItalic());
    EXPECT_EQ(formatAt(first, 19).foreground(), placeholder);
    for (int line = 1; line <= 4; ++line)
        EXPECT_EQ(formatAt(document->findBlockByNumber(line), 0).foreground(), placeholder) << line;
    const QTextBlock closing = document->findBlockByNumber(4);
    EXPECT_NE(formatAt(closing, 9).foreground(), placeholder); // "if" after the comment
    EXPECT_EQ(formatAt(closing, 8).fontWeight(), 700);
    // "/*/" closes itself: the keyword after it is plain again.
    const QTextBlock slashes = document->findBlockByNumber(5);
    EXPECT_EQ(formatAt(slashes, 1).foreground(), placeholder);
    EXPECT_NE(formatAt(slashes, 4).foreground(), placeholder);
    EXPECT_EQ(formatAt(document->findBlockByNumber(7), 2).foreground(), placeholder);
}

TEST(TextEditWindow, SavesTheTextOverAnExistingFileOnly)
{
    QTemporaryDir dir;
    CaptureLog log;
    {
        TextEditWindow window;
        EXPECT_FALSE(window.save());
        EXPECT_TRUE(log.hasExactly(QtWarningMsg, "Path not found. \"\""));
    }
    const QString missing = dir.filePath("missing.js");
    {
        TextEditWindow window(missing);
        EXPECT_TRUE(window.editor()->toPlainText().isEmpty());
        EXPECT_FALSE(window.save());
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
    const QString path = dir.filePath("script.js");
    const QByteArray original = "let s = \"<b>bold</b>\";\nconsole.log(s);\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    {
        TextEditWindow window(path);
        EXPECT_EQ(window.editor()->toPlainText().toUtf8(), original);
        EXPECT_TRUE(window.save());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), original);
        window.editor()->setPlainText("x");
        EXPECT_TRUE(window.save());
        file.seek(0);
        EXPECT_EQ(QFile(path).size(), 1);
    }
    // A folder that refuses the new file leaves the old text whole and says the save failed.
    {
        TextEditWindow window(path);
        window.editor()->setPlainText("replacement");
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const bool saved = window.save();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (::geteuid() != 0) {
            EXPECT_FALSE(saved);
            EXPECT_TRUE(log.has(QtWarningMsg, "Failed to write"));
            EXPECT_EQ(QFile(path).size(), 1);
        }
    }
}

TEST(FileDialog, PicksAFileOrAFolderWithOneButton)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("folder");
    QFile(dir.filePath("file.txt")).open(QIODevice::WriteOnly);
    FileDialog dialog;
    dialog.setDirectory(dir.path());
    EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
    EXPECT_NE(dynamic_cast<FileFilterProxyModel*>(dialog.proxyModel()), nullptr);

    emit dialog.currentChanged(dir.filePath("file.txt"));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    emit dialog.currentChanged(dir.filePath("nothing"));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    emit dialog.currentChanged(dir.filePath("folder"));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);

    QPushButton* accept = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        const QString text = button->text().remove('&').toLower();
        if (text.contains("open") || text.contains("choose"))
            accept = button;
    }
    ASSERT_NE(accept, nullptr);
    accept->setEnabled(false);
    EXPECT_TRUE(accept->isEnabled());

    dialog.show();
    dialog.selectFile(dir.filePath("folder"));
    QSignalSpy selected(&dialog, &QFileDialog::fileSelected);
    accept->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.selectedFiles().contains(dir.filePath("folder")));
    EXPECT_EQ(selected.count(), 0);
}

bool spinWhileLoading(QFileSystemModel& files, const QModelIndex& root)
{
    QElapsedTimer timer;
    timer.start();
    while (files.rowCount(root) < 3 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return files.rowCount(root) == 3;
}

TEST(FileFilterProxyModel, NeverHidesADirectory)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("models");
    QFile(dir.filePath("a.txt")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("b.zip")).open(QIODevice::WriteOnly);
    QFileSystemModel files;
    const QModelIndex root = files.setRootPath(dir.path());
    ASSERT_TRUE(spinWhileLoading(files, root));
    FileFilterProxyModel proxy;
    proxy.setSourceModel(&files);
    proxy.setFilterRegularExpression("\\.zip$");
    QStringList shown;
    const QModelIndex proxyRoot = proxy.mapFromSource(root);
    for (int row = 0; row < proxy.rowCount(proxyRoot); ++row)
        shown << proxy.index(row, 0, proxyRoot).data().toString();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"b.zip", "models"}));

    QStringListModel words({"models", "a.txt"});
    FileFilterProxyModel plain;
    plain.setSourceModel(&words);
    plain.setFilterRegularExpression("\\.txt$");
    EXPECT_EQ(plain.rowCount(), 1);
}

} // namespace
