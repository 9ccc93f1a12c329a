#include <csignal>
#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/types.h>

#include "CoreFixture.h"
#include "core/scene/SceneFile.h"

using namespace Vexalo::Orvena::Viza;

namespace {

// This process and the peer program share one home and one scenes folder.
class SceneTwoProcesses : public testing::Test
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(false);
        previousName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName("core_tests");
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), QDir(applicationDataFolder()).filePath("models/Nori"));
    }
    void TearDown() override
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        QCoreApplication::setApplicationName(previousName);
        QStandardPaths::setTestModeEnabled(true);
    }

    static QByteArray run(const QStringList& arguments)
    {
        QProcess peer;
        peer.start(VIZA_SCENE_PEER, arguments);
        EXPECT_TRUE(peer.waitForFinished(120000));
        EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
        return peer.readAllStandardOutput();
    }

    QString previousName;
};

} // namespace

TEST_F(SceneTwoProcesses, ASavedSceneIsListedAndAppliedByTheNextStart)
{
    run({"export", "Stage", "Ctrl+F2"});
    const QJsonObject seen = QJsonDocument::fromJson(run({"list"})).object();
    ASSERT_EQ(seen.value("scenes").toArray().size(), 1);
    EXPECT_EQ(seen.value("scenes").toArray().at(0).toObject(),
              (QJsonObject{{"file", "Stage.scene.json"}, {"name", "Stage scene"}, {"shortcut", "Ctrl+F2"}}));
    EXPECT_EQ(seen.value("offsets").toArray(), (QJsonArray{0.25}));
}

TEST_F(SceneTwoProcesses, AKillDuringASaveLeavesTheOldFileOrTheNewOneWhole)
{
    run({"export", "Stage", "F3"});
    const QString path = QDir(applicationDataFolder()).filePath("scenes/Stage.scene.json");
    std::mt19937 random(52);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QProcess peer;
        peer.start(VIZA_SCENE_PEER, {"churn", "Stage"});
        ASSERT_TRUE(peer.waitForReadyRead(120000)) << peer.readAllStandardError().toStdString();
        QThread::msleep(std::uniform_int_distribution<unsigned long>(0, 30)(random));
        ::kill(static_cast<pid_t>(peer.processId()), SIGKILL);
        ASSERT_TRUE(peer.waitForFinished(60000));

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        const double x = root.value("models").toArray().at(0)["matrix"].toArray().at(0).toArray().at(3).toDouble();
        EXPECT_TRUE(x == 0.25 || x == 1 || x == 2) << x;
        // Every save keeps the scene's shortcut.
        EXPECT_EQ(root.value("property").toObject().value("shortcut").toString(), "F3");
    }
}
