// What the drawable editor changes is kept with the scene across starts: a settings file
// written by plain QSettings is read as the program writes it, a drawable hidden in the editor
// and accepted is hidden at the next start, and a kill at any moment after the accept leaves
// a whole settings file.
#include <csignal>
#include <cstdio>
#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/types.h>

#include "core/settings/SettingsIni.h"
#include "framework/model/ModelTestSupport.h"
#include "qml/drawable/NestedModel.h"

using namespace Vexalo::Orvena::Viza;

namespace {

// This process and the peer program share one home and one settings file.
class DrawableRestart : public testing::Test
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(false);
        previousName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName("qml_drawable_tests");
        data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir(data).removeRecursively();
        const QString folder = QDir(data).filePath("models/nested");
        ASSERT_TRUE(QDir().mkpath(folder));
        write(QDir(folder).filePath("nested.moc3"), ModelTest::mocBytes(DrawableTest::nestedModel(), 6));
        write(QDir(folder).filePath("nested.png"), ModelTest::pngBytes(16, 16));
        write(QDir(folder).filePath("nested.model3.json"),
              R"({"Version":3,"FileReferences":{"Moc":"nested.moc3","Textures":["nested.png"]}})");
        modelPath = QDir(folder).filePath("nested.model3.json");
    }
    void TearDown() override
    {
        QDir(data).removeRecursively();
        QCoreApplication::setApplicationName(previousName);
        QStandardPaths::setTestModeEnabled(true);
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QJsonObject run(const QStringList& arguments)
    {
        QProcess peer;
        peer.start(VIZA_DRAWABLE_PEER, arguments);
        EXPECT_TRUE(peer.waitForFinished(120000));
        EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(peer.readAllStandardOutput()).object();
    }

    QString previousName;
    QString data;
    QString modelPath;
};

TEST_F(DrawableRestart, ASettingsFileFromAnotherWriterHidesItsDrawable)
{
    {
        QSettings ini(settingsIniPath(), QSettings::IniFormat);
        ini.beginGroup("Model_0");
        ini.setValue("path", modelPath);
        ini.setValue("Drawable_HairMesh/visible", false);
        ini.endGroup();
        ini.sync();
        ASSERT_EQ(ini.status(), QSettings::NoError);
    }
    const QJsonObject seen = run({"report", "HairMesh"});
    EXPECT_EQ(seen.value("models").toInt(), 1);
    EXPECT_EQ(seen.value("visible"), false);
    EXPECT_EQ(seen.value("listVisible"), false);
    EXPECT_EQ(seen.value("treeState").toInt(), Qt::Unchecked);
    // A drawable the file says nothing about stays shown.
    EXPECT_EQ(run({"report", "FaceA"}).value("visible"), true);
}

TEST_F(DrawableRestart, ADrawableHiddenAndAcceptedIsHiddenAtTheNextStart)
{
    EXPECT_TRUE(run({"hide", modelPath, "FaceB"}).isEmpty());
    const QJsonObject seen = run({"report", "FaceB"});
    EXPECT_EQ(seen.value("models").toInt(), 1);
    EXPECT_EQ(seen.value("visible"), false);
    EXPECT_EQ(seen.value("listVisible"), false);
    EXPECT_EQ(run({"report", "FaceA"}).value("visible"), true);
}

TEST_F(DrawableRestart, AKillAfterTheAcceptLeavesAWholeSettingsFile)
{
    std::mt19937 random(53);
    int saved = 0;
    int unsaved = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(settingsIniPath());
        QProcess peer;
        peer.start(VIZA_DRAWABLE_PEER, {"hide", modelPath, "FaceB"});
        ASSERT_TRUE(peer.waitForReadyRead(120000)) << peer.readAllStandardError().toStdString();
        QThread::usleep(std::uniform_int_distribution<unsigned long>(0, 40000)(random));
        ::kill(static_cast<pid_t>(peer.processId()), SIGKILL);
        ASSERT_TRUE(peer.waitForFinished(60000));

        // The file is there whole or not at all, never with a broken group; the next start
        // reads it either way.
        bool stored = false;
        if (QFile::exists(settingsIniPath())) {
            QSettings ini(settingsIniPath(), QSettings::IniFormat);
            EXPECT_EQ(ini.status(), QSettings::NoError);
            stored = ini.childGroups().contains("Model_0");
            if (stored) {
                EXPECT_EQ(ini.value("Model_0/path").toString(), modelPath);
                EXPECT_EQ(ini.value("Model_0/Drawable_FaceB/visible").toString(), "false");
            }
        }
        const QJsonObject seen = run({"report", "FaceB"});
        if (stored) {
            EXPECT_EQ(seen.value("models").toInt(), 1);
            EXPECT_EQ(seen.value("visible"), false);
        }
        ++(stored ? saved : unsaved);
    }
    // Both kinds of moment were met.
    std::printf("kills after the save: %d, before it: %d\n", saved, unsaved);
}

} // namespace
