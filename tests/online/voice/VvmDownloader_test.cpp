// The voice data download over the loopback stand-in of the maker's services.
#include "online/voice/VvmDownloader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../support/CaptureLog.h"
#include "../../support/HostileHttpServer.h"
#include "../../support/ResidentMemory.h"
#include "../ServicesStub.h"
#include "VoiceDataFixture.h"
#include "online/http/HttpRequest.h"

namespace {

using namespace Vexalo::Orvena;
using State = Viza::VvmDownloader::DownloadState;
using Viza::VvmDownloader;

const QString kPath = QStringLiteral("/orvena-docs/apps/orvena-viza/voicevox/voicevox_data.zip");

QString temporaryArchive()
{
    return VoiceData::root() + QStringLiteral("/voicevox_data_download.zip");
}

struct Download
{
    explicit Download(const QStringList& switches, const QStringList& omitted = {})
        : stub(switches + archiveSwitch(omitted)),
          downloader(&network)
    {
        VvmDownloader::setDataHost(stub.url());
        QObject::connect(&downloader, &VvmDownloader::downloadStateChanged, &downloader,
                         [this] { states.append(downloader.downloadState()); });
        QObject::connect(&downloader, &VvmDownloader::downloadProgressChanged, &downloader,
                         [this] { progress.append(downloader.downloadProgress()); });
        QObject::connect(&downloader, &VvmDownloader::modelInstalledChanged, &downloader, [this] { ++installed; });
    }

    QStringList archiveSwitch(const QStringList& omitted)
    {
        const QString zip = folder.filePath(QStringLiteral("voicevox_data.zip"));
        if (!VoiceData::write(folder.filePath(QStringLiteral("data")), omitted, zip))
            return {};
        return {QStringLiteral("--voice-data-file"), zip};
    }

    bool settled()
    {
        return VoiceData::waitUntil([this] {
            const State state = downloader.downloadState();
            return state != State::Downloading && state != State::Extracting;
        });
    }

    // Each download starts where no data is installed, whatever an earlier test left; before the
    // downloader, which reads what is installed as it is made.
    struct NothingInstalled
    {
        NothingInstalled() { QDir(VoiceData::root()).removeRecursively(); }
    } nothingInstalled;
    QTemporaryDir folder;
    ServicesStub stub;
    QNetworkAccessManager network;
    VvmDownloader downloader;
    QList<State> states;
    QList<float> progress;
    int installed = 0;
};

TEST(VvmDownloader, DownloadsUnpacksAndRecognisesTheData)
{
    Download run({});
    ASSERT_TRUE(run.stub.isRunning());
    EXPECT_EQ(run.downloader.objectName(), QStringLiteral("VVM Downloader"));
    EXPECT_EQ(run.downloader.downloadState(), State::Idle);
    EXPECT_FALSE(VvmDownloader::isModelInstalled());
    run.downloader.startDownload();
    EXPECT_EQ(run.downloader.downloadState(), State::Downloading);
    run.downloader.startDownload(); // ignored while it runs
    ASSERT_TRUE(run.settled());
    EXPECT_EQ(run.states, (QList<State>{State::Downloading, State::Extracting, State::Installed}));
    ASSERT_FALSE(run.progress.isEmpty());
    EXPECT_FLOAT_EQ(run.progress.last(), 1.0f);
    EXPECT_EQ(run.installed, 1);
    EXPECT_TRUE(VvmDownloader::isModelInstalled());
    EXPECT_TRUE(VvmDownloader::isInstalled());
    EXPECT_FALSE(QFile::exists(temporaryArchive()));
    EXPECT_EQ(run.stub.requestsTo(kPath).size(), 1);

    // Installed: no request, the installed state told again, on every call.
    run.downloader.startDownload();
    run.downloader.startDownload();
    EXPECT_EQ(run.installed, 3);
    EXPECT_EQ(run.stub.requestsTo(kPath).size(), 1);
    run.downloader.cancelDownload();
    EXPECT_EQ(run.downloader.downloadState(), State::Installed);

    // A model file the user deleted: the data is fetched again.
    ASSERT_TRUE(QFile::remove(VoiceData::root() + QStringLiteral("/models/vvms/13.vvm")));
    EXPECT_FALSE(VvmDownloader::isModelInstalled());
    run.downloader.startDownload();
    ASSERT_TRUE(run.settled());
    EXPECT_EQ(run.downloader.downloadState(), State::Installed);
    EXPECT_EQ(run.stub.requestsTo(kPath).size(), 2);

    // A new downloader starts from what is on disk.
    QNetworkAccessManager network;
    EXPECT_EQ(VvmDownloader(&network).downloadState(), State::Installed);
}

TEST(VvmDownloader, CancelDuringTheDownload)
{
    Download run({QStringLiteral("--voice-data-delay-ms"), QStringLiteral("3000")});
    run.downloader.startDownload();
    ASSERT_TRUE(VoiceData::waitUntil([&] { return run.stub.requestsTo(kPath).size() == 1; }));
    EXPECT_TRUE(QFile::exists(temporaryArchive()));
    run.downloader.cancelDownload();
    EXPECT_EQ(run.downloader.downloadState(), State::Idle);
    EXPECT_EQ(run.downloader.downloadProgress(), 0.0f);
    EXPECT_FALSE(QFile::exists(temporaryArchive()));
    QTest::qWait(3500); // the answer the stand-in still sends reaches nothing
    EXPECT_EQ(run.states, (QList<State>{State::Downloading, State::Idle}));
    EXPECT_FALSE(VvmDownloader::isModelInstalled());
}

TEST(VvmDownloader, FailedDownloadsEndInErrorWithoutTheirFile)
{
    const QList<QStringList> rows = {
        {QStringLiteral("--voice-data-status"), QStringLiteral("500")},
        {QStringLiteral("--voice-data-truncated"), QStringLiteral("1")},
    };
    for (const QStringList& row : rows) {
        Download run(row);
        CaptureLog log;
        run.downloader.startDownload();
        ASSERT_TRUE(run.settled()) << row.join(' ').toStdString();
        EXPECT_EQ(run.states, (QList<State>{State::Downloading, State::Error})) << row.join(' ').toStdString();
        EXPECT_TRUE(log.has(QtWarningMsg, "[voice] データのダウンロードに失敗:")) << row.join(' ').toStdString();
        // The screen is told why, with the transfer's own words after it.
        const QString reason = run.downloader.downloadError();
        EXPECT_TRUE(reason.startsWith(QStringLiteral("通信に失敗しました: ")) && reason.size() > 10)
            << reason.toStdString();
        EXPECT_FALSE(QFile::exists(temporaryArchive()));
        EXPECT_EQ(run.installed, 0);
        // Error is not final: the next start goes out again.
        run.stub.set({{QStringLiteral("voice-data-status"), QStringLiteral("0")},
                      {QStringLiteral("voice-data-truncated"), QStringLiteral("0")}});
        run.downloader.startDownload();
        ASSERT_TRUE(run.settled());
        EXPECT_EQ(run.downloader.downloadState(), State::Installed);
        EXPECT_EQ(run.downloader.downloadError(), QString());
        QDir(VoiceData::root()).removeRecursively();
    }
}

TEST(VvmDownloader, AFullDiskEndsTheDownload)
{
    Download run({});
    ASSERT_TRUE(QDir().mkpath(VoiceData::root()));
    // Every write to the temporary archive fails as on a full disk.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), temporaryArchive()));
    CaptureLog log;
    run.downloader.startDownload();
    ASSERT_TRUE(run.settled());
    EXPECT_EQ(run.states, (QList<State>{State::Downloading, State::Error}));
    EXPECT_TRUE(log.has(QtWarningMsg, "[voice] 一時ファイルへの書き込みに失敗（ディスク空き容量不足等）:"));
    EXPECT_EQ(run.downloader.downloadError(), "ディスクに書き込めません。空き容量を確認してください");
    EXPECT_FALSE(QFileInfo(temporaryArchive()).isSymLink());
    EXPECT_FALSE(QFile::exists(temporaryArchive()));
}

TEST(VvmDownloader, AnIncompleteArchiveLeavesNothingInstalled)
{
    Download run({}, {QStringLiteral("19.vvm")});
    run.downloader.startDownload();
    ASSERT_TRUE(run.settled());
    EXPECT_EQ(run.states, (QList<State>{State::Downloading, State::Extracting, State::Error}));
    EXPECT_EQ(run.downloader.downloadError(), "ダウンロードしたファイルに音声データが揃っていません");
    EXPECT_EQ(run.installed, 0);
    EXPECT_FALSE(VvmDownloader::isModelInstalled());
    EXPECT_FALSE(QDir(VoiceData::root() + QStringLiteral("/dict")).exists());
    EXPECT_FALSE(QDir(VoiceData::root() + QStringLiteral("/models")).exists());
    EXPECT_FALSE(QFile::exists(temporaryArchive()));
}

TEST(VvmDownloader, AnArchiveThatIsNoZipIsRefused)
{
    QTemporaryDir folder;
    const QString junk = folder.filePath(QStringLiteral("junk.zip"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    ServicesStub stub({QStringLiteral("--voice-data-file"), junk});
    VvmDownloader::setDataHost(stub.url());
    QNetworkAccessManager network;
    VvmDownloader downloader(&network);
    CaptureLog log;
    downloader.startDownload();
    ASSERT_TRUE(VoiceData::waitUntil([&] { return downloader.downloadState() == State::Error; }));
    EXPECT_TRUE(log.has(QtWarningMsg, "[voice] データの展開に失敗:"));
    EXPECT_TRUE(downloader.downloadError().startsWith(QStringLiteral("ダウンロードしたファイルを展開できません: ")));
    EXPECT_FALSE(QFile::exists(temporaryArchive()));
}

TEST(VvmDownloader, WithoutANetworkManager)
{
    VvmDownloader downloader(nullptr);
    CaptureLog log;
    downloader.startDownload();
    EXPECT_EQ(downloader.downloadState(), State::Error);
    EXPECT_EQ(log.count(QtWarningMsg, "[voice] QNetworkAccessManager が無いためダウンロードできません"), 1);
    EXPECT_EQ(downloader.downloadError(), "ネットワークを利用できません");
    downloader.cancelDownload();
    EXPECT_EQ(downloader.downloadState(), State::Error);
}

TEST(VvmDownloader, StateKeysAreWhatTheScreensCompare)
{
    const QMetaEnum keys = QMetaEnum::fromType<State>();
    EXPECT_STREQ(keys.name(), "DownloadState");
    const char* names[] = {"Idle", "Downloading", "Extracting", "Installed", "Error"};
    for (int value = 0; value < 5; ++value)
        EXPECT_STREQ(keys.valueToKey(value), names[value]);
}

TEST(VvmDownloader, AHostileServerEndsTheDownloadAtItsBoundWithItsReason)
{
    namespace Http = Viza::Http;
    using std::chrono::milliseconds;
    using Answer = HostileHttpServer::Answer;
    Http::setLimits(Http::Kind::Package, {1 << 20, milliseconds(1500), milliseconds(1000), 1 << 20});
    const auto reset = qScopeGuard([] { Http::resetLimits(); });
    struct Case
    {
        const char* what;
        Answer answer;
        const char* reason;
    } cases[] = {
        {"a body without end", Answer::Flood, "larger than the limit of 1048576 bytes"},
        {"a byte every 200 ms", Answer::Drip, "not done within its deadline of 1500 ms"},
        {"a length of 50 GB", Answer::DeclaresHuge, "declares 50000000000 bytes, over the limit of 1048576 bytes"},
        {"headers, then silence", Answer::HeadersThenSilence, "nothing came for 1000 ms"},
        {"a 500 without end", Answer::ErrorFlood, "larger than the limit of 1048576 bytes"},
        {"a redirect to another host", Answer::RedirectElsewhere, "was refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(VoiceData::root()).removeRecursively();
        HostileHttpServer server(c.answer);
        VvmDownloader::setDataHost(server.url(QString()).toString());
        QNetworkAccessManager network;
        VvmDownloader downloader(&network);
        qint64 mostArchive = 0;
        QObject::connect(&downloader, &VvmDownloader::downloadProgressChanged, &downloader,
                         [&] { mostArchive = std::max(mostArchive, QFileInfo(temporaryArchive()).size()); });
        const long long before = viza_test::residentBytes();
        QElapsedTimer clock;
        clock.start();
        CaptureLog log;
        downloader.startDownload();
        ASSERT_TRUE(VoiceData::waitUntil([&] { return downloader.downloadState() != State::Downloading; }));
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_EQ(downloader.downloadState(), State::Error);
        const QString reason = downloader.downloadError();
        EXPECT_TRUE(reason.startsWith(QStringLiteral("通信に失敗しました: ")) &&
                    reason.contains(QString::fromUtf8(c.reason)))
            << reason.toStdString();
        EXPECT_TRUE(log.has(QtWarningMsg, "[voice] データのダウンロードに失敗:"));
        EXPECT_FALSE(QFile::exists(temporaryArchive()));
        EXPECT_LE(mostArchive, 1 << 20);
        EXPECT_LT(viza_test::residentBytes() - before, qint64(64) << 20) << "the process grew while the body came in";
    }
}

TEST(VvmDownloader, DestroyedDuringADownloadItLeavesNoFile)
{
    Download* run = new Download({QStringLiteral("--voice-data-delay-ms"), QStringLiteral("2000")});
    run->downloader.startDownload();
    EXPECT_TRUE(QFile::exists(temporaryArchive()));
    delete run;
    EXPECT_FALSE(QFile::exists(temporaryArchive()));
}

} // namespace
