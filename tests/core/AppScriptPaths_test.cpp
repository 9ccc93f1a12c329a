#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/settings/DataFolders.h"
#include "script/ScriptContext.h"
#include "script/templates/ScriptTemplates.h"
#include "support/CaptureLog.h"
#include "core/settings/Settings.h"

using namespace Vexalo::Orvena::Viza;

namespace {

void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("function start() {}\n");
}

QStringList spied(const QSignalSpy& spy)
{
    QStringList paths;
    for (const QList<QVariant>& call : spy)
        paths << call.at(0).toString();
    return paths;
}

// Tests of one process run side by side with those of others: each process gets a HOME of its
// own, so no test sees another's scripts.
void useOwnHome()
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
}

class AppScriptPathsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        useOwnHome();
        QStandardPaths::setTestModeEnabled(true);
        folder = QDir(appScriptsDir());
        folder.removeRecursively();
    }
    void TearDown() override { folder.removeRecursively(); }

    QDir folder;
};

} // namespace

TEST_F(AppScriptPathsTest, InitializeListsTheScriptFilesInNameOrder)
{
    ASSERT_TRUE(QDir().mkpath(folder.filePath("sub.js")));
    for (const char* name : {"b.js", "A.js", "x.JS", "notes.txt"})
        writeFile(folder.filePath(name));
    Settings settings(nullptr);
    settings.initialize();
    // A folder named like a script is no script.
    EXPECT_EQ(settings.appScriptPaths(),
              QStringList({folder.absoluteFilePath("A.js"), folder.absoluteFilePath("b.js"),
                           folder.absoluteFilePath("x.JS")}));
}

TEST_F(AppScriptPathsTest, InitializeCreatesAMissingScriptsFolder)
{
    Settings settings(nullptr);
    settings.initialize();
    EXPECT_TRUE(folder.exists());
    EXPECT_TRUE(settings.appScriptPaths().isEmpty());
}

TEST_F(AppScriptPathsTest, SyncAppendsNewScriptsThenRemovesVanishedOnesInListOrder)
{
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    for (const char* name : {"a.js", "b.js", "c.js"})
        writeFile(folder.filePath(name));
    Settings settings(nullptr);
    settings.initialize();
    QSignalSpy appended(&settings, &Settings::scriptPathAppended);
    QSignalSpy removed(&settings, &Settings::scriptPathRemoved);

    // A rename of b.js and the loss of a.js and c.js: the new name first, then each gone one once.
    ASSERT_TRUE(QFile::rename(folder.filePath("b.js"), folder.filePath("d.js")));
    ASSERT_TRUE(QFile::remove(folder.filePath("a.js")));
    ASSERT_TRUE(QFile::remove(folder.filePath("c.js")));
    writeFile(folder.filePath("e.JS"));
    settings.syncAppScriptPaths(folder.path());

    EXPECT_EQ(spied(appended), QStringList({folder.absoluteFilePath("d.js"), folder.absoluteFilePath("e.JS")}));
    EXPECT_EQ(spied(removed), QStringList({folder.absoluteFilePath("a.js"), folder.absoluteFilePath("b.js"),
                                           folder.absoluteFilePath("c.js")}));
    EXPECT_EQ(settings.appScriptPaths(),
              QStringList({folder.absoluteFilePath("d.js"), folder.absoluteFilePath("e.JS")}));

    // Nothing changed: nothing is announced.
    settings.syncAppScriptPaths(folder.path());
    EXPECT_EQ(appended.size(), 2);
    EXPECT_EQ(removed.size(), 3);
}

TEST_F(AppScriptPathsTest, TheWatcherAnnouncesAScriptDroppedIntoTheFolder)
{
    Settings settings(nullptr);
    settings.initialize();
    QSignalSpy appended(&settings, &Settings::scriptPathAppended);
    QSignalSpy removed(&settings, &Settings::scriptPathRemoved);

    writeFile(folder.filePath("a.js"));
    ASSERT_TRUE(appended.wait(5000));
    EXPECT_EQ(spied(appended), QStringList({folder.absoluteFilePath("a.js")}));

    ASSERT_TRUE(QFile::remove(folder.filePath("a.js")));
    ASSERT_TRUE(removed.wait(5000));
    EXPECT_EQ(spied(removed), QStringList({folder.absoluteFilePath("a.js")}));
    EXPECT_TRUE(settings.appScriptPaths().isEmpty());
}

TEST_F(AppScriptPathsTest, ChangesInsideSubFoldersAreNotAnnounced)
{
    ASSERT_TRUE(QDir().mkpath(folder.filePath("template")));
    Settings settings(nullptr);
    settings.initialize();
    QSignalSpy appended(&settings, &Settings::scriptPathAppended);
    writeFile(folder.filePath("template/mine.js"));
    EXPECT_FALSE(appended.wait(500));
}

TEST_F(AppScriptPathsTest, TheFirstStartWritesTheFiveTemplatesAndLaterStartsLeaveThemAlone)
{
    const QDir templates(folder.filePath("template"));
    const QStringList names = {"hello.js", "event.js", "paint_parameter.js", "edit_morvex_parameter.js",
                               "edit_tracking_parameter.js"};
    {
        CaptureLog log;
        Settings settings(nullptr);
        settings.initialize();
        EXPECT_EQ(templates.entryList(QDir::Files, QDir::Name),
                  QStringList({"edit_morvex_parameter.js", "edit_tracking_parameter.js", "event.js", "hello.js",
                               "paint_parameter.js"}));
        for (const QString& name : names) {
            QFile file(templates.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray bytes = file.readAll();
            EXPECT_EQ(bytes, Vexalo::Orvena::Framework::readScriptTemplate(name)) << name.toStdString();
            EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF// Template: " + name.toUtf8())) << name.toStdString();
            EXPECT_TRUE(log.has(QtDebugMsg, ("Write file: \"" + templates.filePath(name) + "\"").toStdString()));
        }
        // The templates are examples, not application scripts.
        EXPECT_TRUE(settings.appScriptPaths().isEmpty());
    }

    // A template the user deleted or changed stays so.
    ASSERT_TRUE(QFile::remove(templates.filePath("hello.js")));
    {
        QFile changed(templates.filePath("event.js"));
        ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
        changed.write("mine");
    }
    {
        CaptureLog log;
        Settings settings(nullptr);
        settings.initialize();
        EXPECT_FALSE(log.has(QtDebugMsg, "Write file:"));
        EXPECT_FALSE(templates.exists("hello.js"));
        QFile changed(templates.filePath("event.js"));
        ASSERT_TRUE(changed.open(QIODevice::ReadOnly));
        EXPECT_EQ(changed.readAll(), "mine");
    }

    // Without the folder all five come back.
    ASSERT_TRUE(QDir(templates).removeRecursively());
    Settings settings(nullptr);
    settings.initialize();
    EXPECT_EQ(templates.entryList(QDir::Files).size(), 5);
}

TEST_F(AppScriptPathsTest, AnUnknownTemplateReadsAsNothing)
{
    EXPECT_TRUE(Vexalo::Orvena::Framework::readScriptTemplate("missing.js").isEmpty());
}

namespace {
class CoreAppScriptsTest : public CoreTest
{
protected:
    CoreAppScriptsTest()
    {
        useOwnHome();
        withUpperParts();
    }
};
} // namespace

TEST_F(CoreAppScriptsTest, AScriptDroppedIntoTheFolderIsLoadedAndEnabledOnlyWhenItWasBefore)
{
    const QDir folder(appScriptsDir());
    ScriptManager* scripts = core->scriptManager();
    const QString approved = folder.absoluteFilePath("core_drop_approved.js");
    const QString other = folder.absoluteFilePath("core_drop_other.js");
    scripts->setEnabledScriptPaths({approved});

    auto context = [&](const QString& path) -> Vexalo::Orvena::Framework::ScriptContext* {
        for (auto* c : scripts->applicationContexts()) {
            if (c->filePath() == path)
                return c;
        }
        return nullptr;
    };
    writeFile(approved);
    writeFile(other);
    core->settings()->syncAppScriptPaths(folder.path());
    ASSERT_NE(context(approved), nullptr);
    ASSERT_NE(context(other), nullptr);
    EXPECT_TRUE(context(approved)->isEnabled());
    EXPECT_FALSE(context(other)->isEnabled());

    ASSERT_TRUE(QFile::remove(other));
    core->settings()->syncAppScriptPaths(folder.path());
    // A removed script goes at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(context(other), nullptr);
    EXPECT_NE(context(approved), nullptr);
    QFile::remove(approved);
}
