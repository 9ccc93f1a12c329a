#include <csignal>
#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "CoreFixture.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"

using namespace Vexalo::Orvena::Viza;

namespace {

// This process and the peer program share one home and one settings file.
class TwoStarts : public testing::Test
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(false);
        previousName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName("core_tests");
        QCoreApplication::setApplicationVersion("1.8.0");
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        path = settingsIniPath();
    }
    void TearDown() override
    {
        QCoreApplication::setApplicationName(previousName);
        QCoreApplication::setApplicationVersion(QString());
    }

    // Runs the peer to its end; its standard output.
    QByteArray run(const QStringList& arguments)
    {
        QProcess peer;
        peer.start(VIZA_SETTINGS_PEER, arguments);
        EXPECT_TRUE(peer.waitForFinished(120000));
        EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
        return peer.readAllStandardOutput();
    }
    QByteArray file() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString previousName;
    QString path;
};

mode_t modeOf(const QString& file)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST_F(TwoStarts, TheClosedSceneComesBackAtTheNextStart)
{
    const QString folder = QDir::home().filePath("characters/Nori");
    copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder);
    const QString model = QDir(folder).filePath("Nori.model3.json");

    run({"write", model});
    const QByteArray written = file();
    ASSERT_FALSE(written.isEmpty());
    EXPECT_TRUE(written.contains("[Model_0]"));
    EXPECT_EQ(modeOf(path), 0600);

    const QJsonObject restored = QJsonDocument::fromJson(run({"restore"})).object();
    EXPECT_EQ(restored.value("fps").toInt(), 45);
    const QJsonArray models = restored.value("models").toArray();
    ASSERT_EQ(models.size(), 1);
    const QJsonObject m = models[0].toObject();
    EXPECT_EQ(m.value("path").toString(), model);
    EXPECT_EQ(m.value("expressions").toArray(), QJsonArray{1});
    QMatrix4x4 placed;
    placed.translate(0.3f, -0.2f);
    placed.scale(1.25f, 1.25f);
    const QJsonArray matrix = m.value("matrix").toArray();
    ASSERT_EQ(matrix.size(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(matrix[i].toDouble()), placed.constData()[i]) << i;

    // What came back is what was stored: the next saves write the very same file.
    const QByteArray second = file();
    EXPECT_EQ(second, written);
    run({"restore"});
    EXPECT_EQ(file(), second);
}

// A start after a kill at any moment of a save finds the file as the last or the one before,
// whole; a lock the killed writer left behind does not stop the next save.
TEST_F(TwoStarts, AKillDuringASaveLeavesAWholeFile)
{
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> delay(0, 40);
    // A first generation, so that every file the peer or this test writes holds one: the
    // settings read here are written back as read when they go.
    {
        Settings first(nullptr);
        first.load();
        first.setPort(1);
        first.setWindDirection(1.0f);
    }
    int last = 1;
    qint64 killed = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QProcess peer;
        peer.start(VIZA_SETTINGS_PEER, {"churn"});
        ASSERT_TRUE(peer.waitForReadyRead(60000));
        QThread::msleep(static_cast<unsigned long>(delay(random)));
        killed = peer.processId();
        ::kill(static_cast<pid_t>(killed), SIGKILL);
        ASSERT_TRUE(peer.waitForFinished(60000));

        QSettings raw(path, QSettings::IniFormat);
        EXPECT_EQ(raw.status(), QSettings::NoError);
        Settings next(nullptr);
        next.load();
        ASSERT_TRUE(QFileInfo::exists(path));
        EXPECT_EQ(static_cast<float>(next.port()), next.windDirection()) << "one generation per file";
        EXPECT_GE(next.port(), last);
        EXPECT_TRUE(raw.childGroups().contains("Shortcut"));
        last = next.port();
    }
    EXPECT_GT(last, 1) << "the peer saved";

    // The lock of a writer that is gone.
    QFile lock(path + ".lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lock.write(QByteArray::number(killed) + "\ncore_settings_peer\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    {
        Settings s(nullptr);
        s.load();
        s.setPort(last + 100);
        s.save();
    }
    Settings after(nullptr);
    after.load();
    EXPECT_EQ(after.port(), last + 100);
}
