// The speech model download over the loopback stand-in of the stub->
#include <csignal>
#include <memory>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../ServicesStub.h"
#include "online/stt/SttManager.h"
#include "online/stt/SttModelFiles.h"

namespace {

using namespace Vexalo::Orvena;
using Viza::SttManager;
using State = SttManager::DownloadState;

const QString kFolder = QStringLiteral("sherpa-onnx-qwen3-asr-0.6B-int8-2026-03-25");

// A tar.bz2 of a Qwen3 layout of placeholder files under `top`, with one large network so the
// extraction takes a moment.
QString makeArchive(const QTemporaryDir& dir, const QString& top, qint64 bigBytes = 1 << 20)
{
    const QString source = dir.filePath("source");
    QDir().mkpath(source + "/" + top + "/tokenizer");
    for (const char* name : {"conv_frontend.onnx", "encoder.int8.onnx", "tokenizer/vocab.json", "tokenizer/merges.txt",
                             "tokenizer/tokenizer_config.json"}) {
        QFile file(source + "/" + top + "/" + name);
        file.open(QIODevice::WriteOnly);
        file.write(name);
    }
    QFile big(source + "/" + top + "/decoder.int8.onnx");
    big.open(QIODevice::WriteOnly);
    QByteArray block(1 << 16, '\0');
    for (qint64 written = 0; written < bigBytes; written += block.size()) {
        for (char& c : block)
            c = char(QRandomGenerator::global()->bounded(256));
        big.write(block);
    }
    big.close();
    const QString archive = dir.filePath("model.tar.bz2");
    QProcess tar;
    tar.start("tar", {"-cjf", archive, "-C", source, top});
    EXPECT_TRUE(tar.waitForFinished(120000));
    EXPECT_EQ(tar.exitCode(), 0);
    return archive;
}

class SttDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (isChild()) {
            // The parent's data folder (inherited) and stand-in.
            SttManager::setModelHost(qEnvironmentVariable("VIZA_STT_HOST"));
            return;
        }
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        stub = std::make_unique<ServicesStub>();
        ASSERT_TRUE(stub->isRunning()) << "viza-services did not start";
        SttManager::setModelHost(stub->url());
        SttManager::setTransferTimeout(std::chrono::milliseconds(60000));
    }

    static bool isChild() { return qEnvironmentVariableIsSet("STT_DOWNLOAD_CHILD"); }
    static QString temporaryArchive() { return SttManager::modelsRootDirectory() + "/stt_model_download.tar.bz2"; }

    QTemporaryDir data;
    QTemporaryDir scratch;
    std::unique_ptr<ServicesStub> stub;
    QNetworkAccessManager network;
};

TEST_F(SttDownloadTest, DownloadsExtractsAndInstalls)
{
    ASSERT_TRUE(stub->set({{"stt-model-file", makeArchive(scratch, kFolder)}}));
    SttManager stt(&network);
    QList<int> seen;
    QObject::connect(&stt, &SttManager::downloadStateChanged, [&] { seen << stt.downloadState(); });
    QSignalSpy presence(&stt, &SttManager::modelPresenceChanged);
    QSignalSpy progress(&stt, &SttManager::downloadProgressChanged);
    EXPECT_EQ(stt.downloadState(), int(State::Idle));
    stt.downloadModel();
    stt.downloadModel(); // running: ignored
    ASSERT_TRUE(waitUntil([&] { return stt.downloadState() == int(State::Installed); }, 60000)) << seen.size();
    EXPECT_EQ(seen, (QList<int>{int(State::Downloading), int(State::Extracting), int(State::Installed)}));
    EXPECT_EQ(presence.size(), 1);
    EXPECT_GE(progress.size(), 1);
    EXPECT_DOUBLE_EQ(stt.downloadProgress(), 1.0);
    EXPECT_FALSE(QFile::exists(temporaryArchive()));
    EXPECT_EQ(SttManager::modelDirectory(), SttManager::expectedModelDirectory());
    // The unpacked folder is the model discovery's Qwen3 layout, and nothing else is left.
    const std::optional<Stt::ModelFiles> files = Stt::resolveModelFiles(SttManager::modelDirectory());
    ASSERT_TRUE(files);
    EXPECT_EQ(files->kind, Stt::ModelType::Qwen3Asr);
    EXPECT_EQ(QDir(SttManager::modelsRootDirectory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{kFolder});

    // Installed: a second download asks nothing of the network.
    const qsizetype requests = stub->requests().size();
    stt.downloadModel();
    EXPECT_EQ(presence.size(), 2);
    EXPECT_EQ(stub->requests().size(), requests);
}

TEST_F(SttDownloadTest, FailuresLeaveNoArchiveAndNoModel)
{
    struct Case
    {
        const char* name;
        QList<std::pair<QString, QString>> switches;
        // What the screen is told, at its start.
        QString reason;
    };
    QFile broken(scratch.filePath("broken.tar.bz2"));
    broken.open(QIODevice::WriteOnly);
    broken.write(QByteArray("BZh91AY&SY") + QByteArray(4096, 'x'));
    broken.close();
    const std::vector<Case> cases{
        {"not found", {{"stt-model-file", ""}}, QStringLiteral("通信に失敗しました: ")},
        {"server error",
         {{"stt-model-file", broken.fileName()}, {"stt-model-status", "500"}},
         QStringLiteral("通信に失敗しました: ")},
        {"broken archive",
         {{"stt-model-file", broken.fileName()}, {"stt-model-status", "0"}},
         QStringLiteral("ダウンロードしたファイルを展開できません: ")},
        {"another top folder",
         {{"stt-model-file", makeArchive(scratch, "other-folder", 1024)}},
         QStringLiteral("ダウンロードしたファイルに音声認識モデルが入っていません")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(stub->set(c.switches));
        SttManager stt(&network);
        QSignalSpy presence(&stt, &SttManager::modelPresenceChanged);
        stt.downloadModel();
        ASSERT_TRUE(waitUntil([&] { return stt.downloadState() == int(State::Error); }, 60000));
        EXPECT_FALSE(QFile::exists(temporaryArchive()));
        EXPECT_FALSE(SttManager::isExpectedModelInstalled());
        EXPECT_FALSE(SttManager::hasModel());
        EXPECT_EQ(presence.size(), 0);
        EXPECT_TRUE(stt.downloadError().startsWith(c.reason)) << stt.downloadError().toStdString();
        // A reason that names the cause goes on with it.
        if (c.reason.endsWith(u' ')) {
            EXPECT_GT(stt.downloadError().size(), c.reason.size());
        }
    }
}

TEST_F(SttDownloadTest, AStalledDownloadFailsAndACancelReturnsToIdle)
{
    ASSERT_TRUE(stub->set({{"stt-model-file", makeArchive(scratch, kFolder, 1024)}, {"stt-model-stall", "1"}}));
    SttManager::setTransferTimeout(std::chrono::milliseconds(500));
    SttManager stt(&network);
    stt.downloadModel();
    EXPECT_EQ(stt.downloadState(), int(State::Downloading));
    EXPECT_TRUE(QFile::exists(temporaryArchive()));
    ASSERT_TRUE(waitUntil([&] { return stt.downloadState() == int(State::Error); }, 20000));
    EXPECT_FALSE(QFile::exists(temporaryArchive()));
    EXPECT_EQ(stt.downloadError(), "サーバーからの応答が 1 秒間途絶えたため中止しました");

    // Cancelled while it waits: nothing of the reply runs afterwards.
    SttManager::setTransferTimeout(std::chrono::milliseconds(60000));
    stt.downloadModel();
    ASSERT_EQ(stt.downloadState(), int(State::Downloading));
    EXPECT_EQ(stt.downloadError(), QString()); // a new try forgets the last reason
    QSignalSpy changed(&stt, &SttManager::downloadStateChanged);
    stt.cancelDownload();
    EXPECT_EQ(stt.downloadState(), int(State::Idle));
    EXPECT_EQ(stt.downloadProgress(), 0.0);
    EXPECT_FALSE(QFile::exists(temporaryArchive()));
    stt.cancelDownload();
    QTest::qWait(300);
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(SttDownloadTest, NoNetworkIsAnError)
{
    SttManager stt(nullptr);
    stt.downloadModel();
    EXPECT_EQ(stt.downloadState(), int(State::Error));
    EXPECT_EQ(stt.downloadError(), "ネットワークを利用できません");
}

// A program killed while it unpacks never leaves a model folder that reads as installed but is
// incomplete; the next download clears what it left.
TEST_F(SttDownloadTest, AKillDuringExtractionNeverLeavesAHalfModel)
{
    if (isChild()) {
        SttManager stt(&network);
        stt.downloadModel();
        (void)waitUntil([&] { return stt.downloadState() == int(State::Installed); }, 120000);
        return;
    }
    const QString archive = makeArchive(scratch, kFolder, 24 << 20);
    ASSERT_TRUE(stub->set({{"stt-model-file", archive}}));
    const QString decoder = SttManager::expectedModelDirectory() + "/decoder.int8.onnx";
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        QDir(SttManager::modelsRootDirectory()).removeRecursively();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("STT_DOWNLOAD_CHILD", "1");
        environment.insert("VIZA_STT_HOST", stub->url());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=SttDownloadTest.AKillDuringExtractionNeverLeavesAHalfModel"});
        ASSERT_TRUE(child.waitForStarted());
        // Wait until the archive is whole (extraction begins), then kill at a different moment each run.
        ASSERT_TRUE(waitUntil(
            [&] {
                return QFileInfo(temporaryArchive()).size() == QFileInfo(archive).size() ||
                       child.state() == QProcess::NotRunning;
            },
            60000));
        QTest::qWait(run * 15);
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();
        if (SttManager::isExpectedModelInstalled()) {
            EXPECT_EQ(QFileInfo(decoder).size(), 24 << 20);
        }
    }
    SttManager stt(&network);
    stt.downloadModel();
    ASSERT_TRUE(waitUntil([&] { return stt.downloadState() == int(State::Installed); }, 60000));
    EXPECT_EQ(QDir(SttManager::modelsRootDirectory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{kFolder});
}

} // namespace
