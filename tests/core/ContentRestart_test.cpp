#include <csignal>
#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "framework/vizasettings/VizaJson.h"

using namespace Vexalo::Orvena::Viza;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// This process and the peer program share one home, one library and one settings file.
class ContentTwoProcesses : public testing::Test
{
protected:
    static void SetUpTestSuite() { Vexalo::Orvena::Framework::startFramework(); }
    static void TearDownTestSuite() { Vexalo::Orvena::Framework::disposeFramework(); }

    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(false);
        previousName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName("core_tests");
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), QDir(install.path()).filePath("models/Nori"));
        setInstallDir(install.path());
        qputenv("VIZA_TEST_INSTALL_DIR", install.path().toUtf8());
    }
    void TearDown() override
    {
        setInstallDir({});
        qunsetenv("VIZA_TEST_INSTALL_DIR");
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        QCoreApplication::setApplicationName(previousName);
        QStandardPaths::setTestModeEnabled(true);
    }

    // Runs the peer until it prints its first line, then kills it at a random moment after.
    void killPeerWhile(const QStringList& arguments, std::mt19937& random)
    {
        QProcess peer;
        peer.start(VIZA_CONTENT_PEER, arguments);
        ASSERT_TRUE(peer.waitForReadyRead(120000)) << peer.readAllStandardError().toStdString();
        QThread::msleep(std::uniform_int_distribution<unsigned long>(0, 40)(random));
        ::kill(static_cast<pid_t>(peer.processId()), SIGKILL);
        ASSERT_TRUE(peer.waitForFinished(60000));
    }

    QTemporaryDir install;
    QString previousName;
    QNetworkAccessManager network;
};

} // namespace

TEST_F(ContentTwoProcesses, ASecondProcessSeesTheSameListsOrderAndFavourites)
{
    QJsonArray expected;
    {
        VizaCore core(&network);
        Settings& settings = *core.settings();
        settings.registerModel(QStringLiteral(VIZA_DEMO_CHARACTER_DIR) + "/Nori.model3.json", "Beta", false,
                               ModelKind::Ordinary);
        settings.registerModel(QStringLiteral(VIZA_DEMO_CHARACTER_DIR) + "/Nori.model3.json", "Alpha", false,
                               ModelKind::Ordinary);
        settings.setModelFavorite(settings.modelIndex(modelsDir() + "/Beta/Nori.model3.json", ModelKind::Ordinary), true,
                                  ModelKind::Ordinary);
        settings.sortModels(ModelKind::Ordinary);
        for (int i = 0; i < settings.modelSize(ModelKind::Ordinary); ++i)
            expected.append(QJsonObject{{"name", settings.modelName(i, ModelKind::Ordinary)},
                                        {"url", settings.modelUrl(i, ModelKind::Ordinary).toString()},
                                        {"favorite", settings.modelFavorite(i, ModelKind::Ordinary)}});
    }
    ASSERT_EQ(expected.size(), 3);

    QProcess peer;
    peer.start(VIZA_CONTENT_PEER, {"list"});
    ASSERT_TRUE(peer.waitForFinished(120000));
    ASSERT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    const QByteArray log = peer.readAllStandardError();
    const QJsonObject listed = QJsonDocument::fromJson(peer.readAllStandardOutput()).object();
    EXPECT_EQ(listed.value("models").toArray(), expected);
    EXPECT_EQ(listed.value("models").toArray().at(0).toObject().value("name").toString(), "Beta")
        << "the favourite comes first in both";
    EXPECT_FALSE(log.contains("Write file:")) << "the templates are written by the first start only";
}

TEST_F(ContentTwoProcesses, AKilledRegistrationOrRemovalLeavesTheModelWholeOrAbsent)
{
    const QString source = QStringLiteral(VIZA_DEMO_CHARACTER_DIR) + "/Nori.model3.json";
    { VizaCore first(&network); }
    std::mt19937 random(43);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        killPeerWhile({"register", source}, random);
        VizaCore next(&network);
        Settings& settings = *next.settings();
        const int looped = settings.modelIndex(modelsDir() + "/Looped/Nori.model3.json", ModelKind::Ordinary);
        if (looped >= 0) {
            for (const QString& name : QDir(QStringLiteral(VIZA_DEMO_CHARACTER_DIR)).entryList(QDir::Files))
                EXPECT_EQ(readAll(modelsDir() + "/Looped/" + name), readAll(QStringLiteral(VIZA_DEMO_CHARACTER_DIR) + "/" + name))
                    << name.toStdString();
        }
        EXPECT_TRUE(QDir(modelsDir()).entryList({".staging-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
        settings.unregisterModel(modelsDir() + "/Looped", ModelKind::Ordinary);
    }
}

TEST_F(ContentTwoProcesses, AKilledSaveLeavesTheOldOrTheNewVizaJson)
{
    const QString viza = modelsDir() + "/Nori/Nori.viza.json";
    {
        VizaCore first(&network);
    }
    {
        QFile file(viza);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"major": 3, "minor": 0, "model": {"name": "start"}})");
    }
    std::mt19937 random(7);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        killPeerWhile({"save"}, random);
        const QByteArray text = readAll(viza);
        Vexalo::Orvena::Framework::VizaSettingsDocument document;
        ASSERT_NO_THROW(document = Vexalo::Orvena::Framework::convertVizaJson(text)) << text.left(200).toStdString();
        const QString name = document.model.names && !document.model.names->isEmpty() ? document.model.names->first()
                                                                                   : document.model.name;
        EXPECT_TRUE(name == "odd" || name == "even" || document.model.name == "start") << name.toStdString();
    }
}
