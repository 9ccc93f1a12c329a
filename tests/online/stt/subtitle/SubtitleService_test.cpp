#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <variant>

#include "FakeTimers.h"
#include "ObsStandInServer.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"
#include "online/ai/AiChatManager.h"
#include "online/stt/FileSubtitleBackend.h"
#include "online/stt/ObsWebSocketSubtitleBackend.h"
#include "online/stt/SubtitleService.h"

using namespace Vexalo::Orvena::Viza;

namespace {

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The keyring of this test's own session bus, as another program sees it.
QByteArray secretTool(const QStringList& args, const QByteArray& input = {})
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), args);
    tool.waitForStarted(5000);
    tool.write(input);
    tool.closeWriteChannel();
    tool.waitForFinished(10000);
    return tool.readAllStandardOutput();
}

QStringList entryAttributes()
{
    return {QStringLiteral("user"), SubtitleService::passwordKey(), QStringLiteral("server"),
            QStringLiteral("orvena VIZA")};
}

QByteArray storedPassword()
{
    return secretTool(QStringList{QStringLiteral("lookup")} + entryAttributes());
}

void storePassword(const QByteArray& value)
{
    secretTool(QStringList{QStringLiteral("store"), QStringLiteral("--label=orvena VIZA"), QStringLiteral("xdg:schema"),
                           QStringLiteral("org.qt.keychain")} +
                   entryAttributes() + QStringList{QStringLiteral("type"), QStringLiteral("plaintext")},
               value);
}

class Subtitles : public testing::Test
{
protected:
    void SetUp() override
    {
        // The peer run sees what the first run left.
        if (!qEnvironmentVariable("VIZA_SUBTITLE_PEER").isEmpty())
            return;
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        secretTool(QStringList{QStringLiteral("clear")} + entryAttributes());
    }
    // The caption goes out now rather than after the throttle's wait.
    void settle(SubtitleService& service)
    {
        for (auto* backend : service.findChildren<BaseSubtitleBackend*>())
            if (QTimer* throttle = namedTimer(backend, "subtitleThrottle"); throttle->isActive())
                elapse(throttle);
    }
};

} // namespace

TEST_F(Subtitles, AFreshServiceIsOffAndWritesNothing)
{
    SubtitleService service;
    EXPECT_FALSE(service.enabled());
    EXPECT_EQ(service.mode(), SubtitleService::Mode::File);
    EXPECT_EQ(service.modeName(), "File");
    EXPECT_EQ(service.baseName(), "subtitle");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_EQ(service.filePath(), folder + "/subtitle.txt");
    EXPECT_EQ(service.sourceName(), "AI 字幕");
    EXPECT_EQ(service.wsUrl(), "ws://localhost:4455");
    service.setText(QStringLiteral("not yet"));
    settle(service);
    EXPECT_FALSE(QFile::exists(service.filePath()));

    // Switched on, the last text given while off is shown at once.
    service.setEnabled(true);
    settle(service);
    EXPECT_EQ(contents(service.filePath()), "not yet");
}

TEST_F(Subtitles, ModesAreClampedAndKeysMatchExactly)
{
    SubtitleService service;
    QSignalSpy changed(&service, &SubtitleService::modeChanged);
    const struct
    {
        std::variant<int, QString> mode;
        SubtitleService::Mode expected;
    } cases[] = {
        {5, SubtitleService::Mode::ObsWebSocket},
        {-3, SubtitleService::Mode::File},
        {QStringLiteral("ObsWebSocket"), SubtitleService::Mode::ObsWebSocket},
        {QStringLiteral("obswebsocket"), SubtitleService::Mode::File},
        {QStringLiteral("ObsWebSocket"), SubtitleService::Mode::ObsWebSocket},
        {QStringLiteral(""), SubtitleService::Mode::File},
    };
    for (const auto& c : cases) {
        std::visit([&](const auto& mode) { service.setMode(mode); }, c.mode);
        EXPECT_EQ(service.mode(), c.expected);
    }
    EXPECT_EQ(changed.count(), 6);
    service.setMode(0);
    EXPECT_EQ(changed.count(), 6);
}

TEST_F(Subtitles, SwitchingModesMovesTheCaptionBetweenFileAndObs)
{
    ObsStandInServer obs;
    SubtitleService service;
    service.setWsUrl(obs.url());
    service.setEnabled(true);
    service.setText(QStringLiteral("今の返事"));
    settle(service);
    EXPECT_EQ(contents(service.filePath()), "今の返事");

    service.setMode(QStringLiteral("ObsWebSocket"));
    EXPECT_EQ(contents(service.filePath()), "");
    ASSERT_TRUE(waitFor([&] { return obs.inputTexts.value(QStringLiteral("AI 字幕")) == "今の返事"; }));

    service.setText(QStringLiteral("次の返事"));
    settle(service);
    ASSERT_TRUE(waitFor([&] { return obs.inputTexts.value(QStringLiteral("AI 字幕")) == "次の返事"; }));
    service.setMode(QStringLiteral("File"));
    settle(service);
    EXPECT_EQ(contents(service.filePath()), "次の返事");
    ASSERT_TRUE(waitFor([&] { return obs.closedConnections == 1; }));
    EXPECT_EQ(obs.inputTexts.value(QStringLiteral("AI 字幕")), "");

    // Off empties the file; closing the program while on does too.
    service.setEnabled(false);
    EXPECT_EQ(contents(service.filePath()), "");
    const QString path = service.filePath();
    {
        SubtitleService other;
        other.setEnabled(true);
        other.setText(QStringLiteral("left over?"));
        settle(other);
        EXPECT_EQ(contents(path), "left over?");
    }
    EXPECT_EQ(contents(path), "");
}

TEST_F(Subtitles, ANewFileNameWhileOnMovesTheCaptionToTheNewFile)
{
    SubtitleService service;
    QSignalSpy renamed(&service, &SubtitleService::baseNameChanged);
    service.setEnabled(true);
    service.setText(QStringLiteral("caption"));
    settle(service);
    const QString old = service.filePath();
    service.setBaseName(QStringLiteral("  live  "));
    EXPECT_EQ(service.baseName(), "live");
    settle(service);
    EXPECT_EQ(contents(service.filePath()), "caption");
    EXPECT_TRUE(service.filePath().endsWith("/live.txt"));
    // The old file is no longer the service's: it keeps what it had.
    EXPECT_EQ(contents(old), "caption");
    // The same file by another spelling changes nothing.
    service.setBaseName(QStringLiteral("live "));
    EXPECT_EQ(renamed.count(), 1);
}

TEST_F(Subtitles, OnlyTheCurrentBackendsErrorsReachTheService)
{
    SubtitleService service;
    QSignalSpy errors(&service, &SubtitleService::errorOccurred);
    auto* file = service.findChild<FileSubtitleBackend*>();
    auto* obs = service.findChild<ObsWebSocketSubtitleBackend*>();
    ASSERT_TRUE(file && obs);
    emit file->errorOccurred(QStringLiteral("from file"));
    emit obs->errorOccurred(QStringLiteral("from obs"));
    service.setMode(QStringLiteral("ObsWebSocket"));
    emit file->errorOccurred(QStringLiteral("from file"));
    emit obs->errorOccurred(QStringLiteral("from obs"));
    ASSERT_EQ(errors.count(), 2);
    EXPECT_EQ(errors.at(0).at(0).toString(), "from file");
    EXPECT_EQ(errors.at(1).at(0).toString(), "from obs");

    // A real failure of the file: its name is taken by a folder.
    service.setMode(QStringLiteral("File"));
    QDir().mkpath(service.filePath());
    service.setEnabled(true);
    ASSERT_EQ(errors.count(), 3);
    EXPECT_EQ(errors.at(2).at(0).toString(), QStringLiteral("字幕ファイルを開けません: %1").arg(service.filePath()));
}

TEST_F(Subtitles, ThePasswordIsReadOnceAndKeptOnlyInTheKeyring)
{
    storePassword("supersecretpassword");
    ObsStandInServer obs(QStringLiteral("supersecretpassword"));
    {
        SubtitleService service;
        QSignalSpy changed(&service, &SubtitleService::passwordChanged);
        service.setWsUrl(obs.url());
        service.setMode(QStringLiteral("ObsWebSocket"));
        service.setText(QStringLiteral("authenticated"));
        // Switching on hands the stored password to the connection.
        service.setEnabled(true);
        ASSERT_TRUE(waitFor([&] { return obs.inputTexts.value(QStringLiteral("AI 字幕")) == "authenticated"; }));

        // Read at most once a run: another program's change is not seen.
        storePassword("changed-elsewhere");
        EXPECT_EQ(service.password(), "supersecretpassword");

        service.setPassword(QStringLiteral("new-secret"));
        EXPECT_EQ(storedPassword(), "new-secret");
        storePassword("changed-elsewhere");
        service.setPassword(QStringLiteral("new-secret")); // unchanged: not written again
        EXPECT_EQ(storedPassword(), "changed-elsewhere");
        EXPECT_EQ(changed.count(), 1);

        service.setPassword(QString());
        EXPECT_EQ(storedPassword(), "");
        EXPECT_EQ(service.password(), "");
        EXPECT_EQ(changed.count(), 2);
    }
    {
        // A new run reads the store afresh; a missing entry reads empty.
        SubtitleService service;
        EXPECT_EQ(service.password(), "");
        storePassword("later");
        EXPECT_EQ(service.password(), "");
    }
}

// The second program of the round trip below: what the first stored, seen by a new run.
TEST_F(Subtitles, SettingsPeer)
{
    if (qEnvironmentVariable("VIZA_SUBTITLE_PEER").isEmpty())
        GTEST_SKIP() << "run by SettingsComeBackInTheNextRun";
    QNetworkAccessManager network;
    Settings settings{nullptr};
    settings.load();
    AiChatManager chat{&network};
    SubtitleService service;
    bindSubtitleService(&settings, &service);
    bindAiSettings(&settings, &chat, &service);
    EXPECT_EQ(service.modeName(), "ObsWebSocket");
    EXPECT_EQ(service.sourceName(), "字幕 テキスト");
    EXPECT_EQ(service.baseName(), "captions");
    EXPECT_EQ(service.wsUrl(), "ws://127.0.0.1:4460");
    EXPECT_FALSE(service.enabled());
    EXPECT_EQ(service.password(), "supersecretpassword");
}

TEST_F(Subtitles, SettingsComeBackInTheNextRun)
{
    if (!qEnvironmentVariable("VIZA_SUBTITLE_PEER").isEmpty())
        GTEST_SKIP();
    {
        QNetworkAccessManager network;
        Settings settings{nullptr};
        settings.load();
        AiChatManager chat{&network};
        SubtitleService service;
        bindSubtitleService(&settings, &service);
        bindAiSettings(&settings, &chat, &service);
        service.setMode(QStringLiteral("ObsWebSocket"));
        service.setSourceName(QStringLiteral("字幕 テキスト"));
        service.setBaseName(QStringLiteral("captions"));
        service.setWsUrl(QStringLiteral("ws://127.0.0.1:4460"));
        service.setPassword(QStringLiteral("supersecretpassword"));
        settings.save();
    }
    QFile ini(settingsIniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray written = ini.readAll();
    EXPECT_TRUE(written.contains("4460"));
    EXPECT_FALSE(written.contains("supersecretpassword"));

    QProcess peer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIZA_SUBTITLE_PEER"), QStringLiteral("1"));
    peer.setProcessEnvironment(environment);
    peer.setProcessChannelMode(QProcess::MergedChannels);
    peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=Subtitles.SettingsPeer")});
    ASSERT_TRUE(peer.waitForFinished(60000));
    const QByteArray output = peer.readAll();
    EXPECT_EQ(peer.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
