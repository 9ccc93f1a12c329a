#include <optional>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "qtex/Dialogs.h"

using namespace Vexalo::Orvena;

namespace {

// The real box of a yes-or-no question, shut without either button: by its window's close
// button or by Escape. Callers that act only on Yes rely on what it answers then.
TEST(MessageBox, AQuestionShutWithoutAChoiceAnswersNo)
{
    QtEx::setMessageBoxPresenter({});
    struct Case
    {
        const char* way;
        void (*shut)(QWidget* box);
    };
    const Case cases[] = {
        {"closed", [](QWidget* box) { box->close(); }},
        {"Escape", [](QWidget* box) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(box, &escape);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        bool shut = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* box : QApplication::topLevelWidgets()) {
                if (!shut && qobject_cast<QMessageBox*>(box) && box->isVisible()) {
                    shut = true;
                    c.shut(box);
                }
            }
        });
        poll.start(10);
        QtEx::MessageBoxRequest question;
        question.icon = QMessageBox::Question;
        question.text = QStringLiteral("Open it?");
        question.buttons = QMessageBox::Yes | QMessageBox::No;
        EXPECT_EQ(QtEx::showMessageBox(question), QMessageBox::No);
        EXPECT_TRUE(shut);
    }
}

// The real box shows its text as it was given, whatever markup it holds: texts of servers,
// files and scripts reach it.
TEST(MessageBox, TheTextIsShownAsItWasGiven)
{
    QtEx::setMessageBoxPresenter({});
    const QString given = QStringLiteral("<b>Bold</b> &amp; <img src=\"http://127.0.0.1:9/x.png\"> <a href=\"x\">link");
    std::optional<Qt::TextFormat> format;
    QString shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible() || format)
                continue;
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                format = label->textFormat();
                shown = label->text();
            }
            box->close();
        }
    });
    poll.start(10);
    QtEx::MessageBoxRequest request;
    request.icon = QMessageBox::Warning;
    request.text = given;
    QtEx::showMessageBox(request);
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(*format, Qt::PlainText);
    EXPECT_EQ(shown, given);
}

// The real file and folder dialogs open where they are asked to, and a folder that does not
// exist (a desktop without a Desktop folder) opens the nearest one above it, with no file name
// made of the missing folder's name.
TEST(FileDialogs, AMissingFolderOpensTheNearestOneAboveWithoutAFileName)
{
    QtEx::setOpenFilePresenter({});
    QtEx::setOpenFolderPresenter({});
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath("models"));
    QFile file(home.filePath("models/Nori.model3.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case
    {
        QString given;
        QString folder;
        QString name;
    };
    const Case cases[] = {
        {home.filePath("Desktop"), home.path(), ""},
        {home.filePath("gone/and/deeper"), home.path(), ""},
        {home.filePath("models/gone.model3.json"), home.filePath("models"), ""},
        {home.filePath("models"), home.filePath("models"), ""},
        {home.filePath("models/Nori.model3.json"), home.filePath("models"), "Nori.model3.json"},
    };
    for (const bool folders : {false, true}) {
        for (const Case& c : cases) {
            if (folders && !c.name.isEmpty())
                continue;
            SCOPED_TRACE((folders ? "folder dialog at " : "file dialog at ") + c.given.toStdString());
            QString folder;
            QString name = "(not seen)";
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    auto* dialog = qobject_cast<QFileDialog*>(widget);
                    if (!dialog || !dialog->isVisible())
                        continue;
                    folder = dialog->directory().absolutePath();
                    const auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
                    name = edit ? edit->text() : QStringLiteral("(no name field)");
                    dialog->reject();
                }
            });
            poll.start(10);
            const QString chosen = folders ? QtEx::openFolderName("Open", c.given)
                                           : QtEx::openFileName("Open", c.given, "Model (*.model3.json)");
            EXPECT_TRUE(chosen.isEmpty());
            EXPECT_EQ(folder, QDir(c.folder).absolutePath());
            if (!folders) {
                EXPECT_EQ(name, c.name);
            }
        }
    }
}

// A name chosen without the filter's ending gets it; one that has any of the filter's endings,
// in any case, stays as chosen.
TEST(FileDialogs, ASavedNameGetsTheEndingItsFilterAsksFor)
{
    const QString motion = QStringLiteral("Motion JSON (*.motion3.json)");
    const struct
    {
        QString chosen;
        QString filter;
        QString saved;
    } cases[] = {
        {"/t/take1", motion, "/t/take1.motion3.json"},
        {"/t/take1.motion3.json", motion, "/t/take1.motion3.json"},
        {"/t/TAKE1.MOTION3.JSON", motion, "/t/TAKE1.MOTION3.JSON"},
        {"/t/my.take", motion, "/t/my.take.motion3.json"},
        {"/t/take1.json", motion, "/t/take1.json.motion3.json"},
        {"/t/log", "Zip (*.zip)", "/t/log.zip"},
        {"/t/Nori", "Viza Json (*.viza.json)", "/t/Nori.viza.json"},
        {"/t/a.jpeg", "Pictures (*.png *.jpg *.jpeg);;All files (*)", "/t/a.jpeg"},
        {"/t/a", "Pictures (*.png *.jpg);;All files (*)", "/t/a.png"},
        {"/t/a", "All files (*)", "/t/a"},
        {"/t/a", "", "/t/a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.chosen + " under " + c.filter).toStdString());
        EXPECT_EQ(QtEx::withFilterEnding(QUrl::fromLocalFile(c.chosen), c.filter), QUrl::fromLocalFile(c.saved));
    }
    EXPECT_TRUE(QtEx::withFilterEnding(QUrl(), motion).isEmpty()) << "a cancelled dialog stays cancelled";
}

// The real save dialog starts in the folder it is given, and a name typed into it without the
// ending is saved with it.
TEST(FileDialogs, TheSaveDialogStartsInItsFolderAndSavesATypedNameWithItsEnding)
{
    QtEx::setSaveFileUrlPresenter({});
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QString folder;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible() || !folder.isEmpty())
                continue;
            folder = dialog->directory().absolutePath();
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!edit) {
                dialog->reject();
                continue;
            }
            edit->setText("take1");
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    });
    poll.start(10);
    const QUrl saved =
        QtEx::saveFileUrl("Export Motion Data", QUrl::fromLocalFile(home.path()), "Motion JSON (*.motion3.json)");
    EXPECT_EQ(folder, QDir(home.path()).absolutePath());
    EXPECT_EQ(saved, QUrl::fromLocalFile(home.filePath("take1.motion3.json")));
}

// A name whose added ending meets a file already there asks before that file is replaced.
TEST(FileDialogs, ReplacingTheFileThatTheEndingMakesIsAskedFirst)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QFile existing(home.filePath("my.take.motion3.json"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QtEx::setSaveFileUrlPresenter(
        [&](const QString&, const QUrl&) { return QUrl::fromLocalFile(home.filePath("my.take")); });
    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::No;
    QtEx::setMessageBoxPresenter([&](const QtEx::MessageBoxRequest& request) {
        asked << request.text;
        return answer;
    });
    const QString filter = "Motion JSON (*.motion3.json)";
    EXPECT_TRUE(QtEx::saveFileUrl("Export Motion Data", QUrl(), filter).isEmpty());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("my.take.motion3.json"));
    answer = QMessageBox::Yes;
    EXPECT_EQ(QtEx::saveFileUrl("Export Motion Data", QUrl(), filter),
              QUrl::fromLocalFile(home.filePath("my.take.motion3.json")));
    // A name the dialog itself was given asks nothing here: the dialog asked already.
    QtEx::setSaveFileUrlPresenter(
        [&](const QString&, const QUrl&) { return QUrl::fromLocalFile(existing.fileName()); });
    EXPECT_EQ(QtEx::saveFileUrl("Export Motion Data", QUrl(), filter), QUrl::fromLocalFile(existing.fileName()));
    EXPECT_EQ(asked.size(), 2);
    QtEx::setSaveFileUrlPresenter({});
    QtEx::setMessageBoxPresenter({});
}

} // namespace
