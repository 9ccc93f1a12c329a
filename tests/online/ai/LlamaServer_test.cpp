// The local LLM server's process and manager against the stand-in llama-server.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../../support/CaptureLog.h"
#include "LlamaStandIn.h"
#include "online/ai/ChildJob.h"
#include "online/ai/LlamaServerManager.h"
#include "online/ai/LlamaServerProcess.h"

using namespace Vexalo::Orvena;
using Llama::LlamaServerManager;
using Llama::ServerConfig;
using Llama::ServerState;

namespace {

// Listening sockets of the test on every port of the range that is free.
struct TakenPorts
{
    TakenPorts(int first, int last)
    {
        for (int port = first; port <= last; ++port) {
            auto* server = new QTcpServer;
            server->listen(QHostAddress::LocalHost, static_cast<quint16>(port));
            servers.emplace_back(server);
        }
    }
    std::vector<std::unique_ptr<QTcpServer>> servers;
};

class LlamaServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        config.cacheDir = standIn.path(QStringLiteral("models"));
        // Test cases run side by side: each process searches from a port of its own.
        config.port = 20000 + static_cast<int>(QCoreApplication::applicationPid() % 400) * 100;
        QObject::connect(&manager, &LlamaServerManager::stateChanged, &manager,
                         [this](ServerState state) { states.append(state); });
    }

    bool startAndListen()
    {
        return manager.start(config) && waitFor([&] { return manager.state() == ServerState::Running; });
    }

    LlamaStandIn standIn;
    QNetworkAccessManager network;
    LlamaServerManager manager{&network};
    ServerConfig config;
    QList<ServerState> states;
};

} // namespace

TEST(LlamaFreePort, TheSearchStartsAt1024AndStaysInRange)
{
    const int fromLow = LlamaServerManager::findFreePort(80);
    EXPECT_GE(fromLow, 1024);
    EXPECT_EQ(fromLow, LlamaServerManager::findFreePort(1024));

    {
        TakenPorts taken(1024, 1124);
        EXPECT_EQ(LlamaServerManager::findFreePort(1024), -1);
        LlamaStandIn standIn;
        QNetworkAccessManager network;
        LlamaServerManager manager(&network);
        QSignalSpy changed(&manager, &LlamaServerManager::stateChanged);
        CaptureLog log;
        ServerConfig config;
        config.port = 1000;
        EXPECT_FALSE(manager.start(config));
        EXPECT_TRUE(log.has(QtWarningMsg, "LlamaServerManager: 空きポートが見つかりませんでした"));
        EXPECT_EQ(manager.state(), ServerState::Idle);
        EXPECT_TRUE(changed.isEmpty());
    }

    // Near the top only the ports up to 65535 are tried.
    TakenPorts below(65500, 65534);
    QTcpServer top;
    if (top.listen(QHostAddress::LocalHost, 65535)) {
        EXPECT_EQ(LlamaServerManager::findFreePort(65500), -1);
        top.close();
    }
    EXPECT_EQ(LlamaServerManager::findFreePort(65500), 65535);
}

TEST_F(LlamaServerTest, TheServerIsStartedWithExactlyItsArgumentsAndEnvironment)
{
    qputenv("LLAMA_ARG_THREADS", "9");
    qputenv("LLAMA_CACHE", "/somewhere/else");
    qputenv("llama_lower_case", "kept");
    config.model = QStringLiteral("ggml-org/gemma-3-1b-it-GGUF");
    config.batchThreads = 4;
    ASSERT_TRUE(startAndListen());
    const int port = manager.port();
    EXPECT_GE(port, config.port);
    EXPECT_EQ(manager.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(port));

    const QJsonObject launch = standIn.launch();
    const QStringList expected = {"-hf",
                                  "ggml-org/gemma-3-1b-it-GGUF",
                                  "-t",
                                  "2",
                                  "-tb",
                                  "4",
                                  "--cache-type-k",
                                  "q8_0",
                                  "--cache-type-v",
                                  "q8_0",
                                  "-np",
                                  "1",
                                  "--port",
                                  QString::number(port),
                                  "--mlock"};
    EXPECT_EQ(launch.value("arguments").toVariant().toStringList(), expected);
    const QJsonObject environment{{"LLAMA_CACHE", QDir(*config.cacheDir).absolutePath()},
                                  {"LLAMA_ARG_CHECKPOINT_MIN_SPACING_NT", "32"}};
    EXPECT_EQ(launch.value("environment").toObject(), environment);
    EXPECT_EQ(qgetenv("llama_lower_case"), "kept");

    // The server fetched the model into the cache, where it is found.
    EXPECT_TRUE(LlamaServerManager::isModelCached(config.model, config.cacheDir));
    EXPECT_TRUE(waitFor([&] { return manager.contextSize() == 4096; }));
    qunsetenv("LLAMA_ARG_THREADS");
    qunsetenv("LLAMA_CACHE");
    qunsetenv("llama_lower_case");

    // Without mlock, spacing or cache folder, nothing of them is passed.
    manager.stop();
    config.mlock = false;
    config.checkpointMinSpacing = 0;
    config.cacheDir = QString();
    ASSERT_TRUE(startAndListen());
    EXPECT_EQ(standIn.launch().value("arguments").toArray().size(), 14);
    EXPECT_TRUE(standIn.launch().value("environment").toObject().isEmpty());
}

TEST_F(LlamaServerTest, EveryListeningLineAnnouncesRunningAndReadsTheContextSize)
{
    standIn.switches({"listen-twice"});
    QSignalSpy sizes(&manager, &LlamaServerManager::contextSizeChanged);
    ASSERT_TRUE(startAndListen());
    ASSERT_TRUE(waitFor([&] { return standIn.count("GET /props") == 2 && states.count(ServerState::Running) == 2; }));
    EXPECT_EQ(states, (QList<ServerState>{ServerState::Starting, ServerState::Running, ServerState::Running}));
    EXPECT_TRUE(waitFor([&] { return sizes.size() == 1; }));
    QTest::qWait(100);
    EXPECT_EQ(sizes.size(), 1) << "the same size twice is announced once";
    EXPECT_EQ(manager.lastError(), QString());
}

TEST_F(LlamaServerTest, PropsAnswersWithoutAPositiveSizeLeaveItUnchanged)
{
    const QStringList bodies = {R"({"default_generation_settings":{"n_ctx":0}})",
                                R"({"default_generation_settings":{"n_ctx":-512}})", R"({"n_ctx":4096})", R"([1,2])",
                                "not json"};
    for (const QString& body : bodies) {
        standIn.switches({"props-body=" + body});
        QSignalSpy sizes(&manager, &LlamaServerManager::contextSizeChanged);
        const qsizetype before = standIn.count("GET /props");
        ASSERT_TRUE(startAndListen()) << body.toStdString();
        ASSERT_TRUE(waitFor([&] { return standIn.count("GET /props") == before + 1; }));
        QTest::qWait(100);
        EXPECT_TRUE(sizes.isEmpty()) << body.toStdString();
        EXPECT_EQ(manager.contextSize(), 0);
        manager.stop();
    }
}

TEST_F(LlamaServerTest, WithoutTheNetworkManagerNoPropsAreAsked)
{
    auto* gone = new QNetworkAccessManager;
    LlamaServerManager orphan(gone);
    delete gone;
    ASSERT_TRUE(orphan.start(config));
    ASSERT_TRUE(waitFor([&] { return orphan.state() == ServerState::Running; }));
    QTest::qWait(200);
    EXPECT_EQ(standIn.count("GET /props"), 0);
}

TEST_F(LlamaServerTest, ErrorLinesSetErrorAndOtherLinesAreIgnored)
{
    struct Case
    {
        QByteArray line;
        bool error;
    };
    const QList<Case> cases = {
        {"ERROR: out of memory", true},
        {"llama_model_load: error loading model: bad magic", true},
        {"srv  load: Error: failed", true},
        {"warning: the model is large", false},
        {"* error: a bullet of a help text", false},
        {"> error typed at a prompt", false},
        {"<error>", false},
        {"load_tensors: layers offloaded", false},
    };
    for (const Case& c : cases) {
        QFile lines(standIn.path("lines.txt"));
        ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
        lines.write(c.line + "\n");
        lines.close();
        standIn.switches({"stderr-file=" + lines.fileName()});
        states.clear();
        ASSERT_TRUE(startAndListen()) << c.line.toStdString();
        const QList<ServerState> expected =
            c.error ? QList<ServerState>{ServerState::Starting, ServerState::Error, ServerState::Running}
                    : QList<ServerState>{ServerState::Starting, ServerState::Running};
        EXPECT_EQ(states, expected) << c.line.toStdString();
        manager.stop();
    }

    // The error keeps the child alive and its line as the last error.
    standIn.switches({"error-loading"});
    ASSERT_TRUE(manager.start(config));
    ASSERT_TRUE(waitFor([&] { return manager.state() == ServerState::Error; }));
    EXPECT_EQ(manager.lastError(),
              QStringLiteral("llama_model_load: error loading model: the stand-in was asked to fail"));
    EXPECT_TRUE(LlamaStandIn::alive(standIn.childPid()));
}

TEST_F(LlamaServerTest, LinesSplitAcrossReadsAreReadWhole)
{
    QFile lines(standIn.path("lines.txt"));
    ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
    lines.write("error: split in two\n");
    lines.close();
    standIn.switches({"split-lines", "stderr-file=" + lines.fileName()});
    ASSERT_TRUE(startAndListen());
    EXPECT_EQ(states, (QList<ServerState>{ServerState::Starting, ServerState::Error, ServerState::Running}));
}

TEST_F(LlamaServerTest, StoppingEndsTheChildWithOrWithoutAnnouncement)
{
    // A synchronous stop announces nothing.
    ASSERT_TRUE(startAndListen());
    const qint64 first = standIn.childPid();
    states.clear();
    manager.stop();
    EXPECT_EQ(manager.state(), ServerState::Idle);
    EXPECT_TRUE(states.isEmpty());
    EXPECT_FALSE(LlamaStandIn::alive(first));

    // A requested stop while idle does nothing; while running it announces Stopping, then Idle.
    manager.requestStop();
    EXPECT_TRUE(states.isEmpty());
    ASSERT_TRUE(startAndListen());
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.first(), ServerState::Starting);
    states.clear();
    CaptureLog log;
    manager.requestStop();
    EXPECT_EQ(states, QList<ServerState>{ServerState::Stopping});
    ASSERT_TRUE(waitFor([&] { return manager.state() == ServerState::Idle; }));
    EXPECT_EQ(states, (QList<ServerState>{ServerState::Stopping, ServerState::Idle}));
    EXPECT_TRUE(log.has(QtInfoMsg, "llama-server stopped."));
}

TEST_F(LlamaServerTest, ACrashIsAnErrorAndANormalExitIsQuiet)
{
    standIn.switches({"crash-after-ms=100"});
    ASSERT_TRUE(startAndListen());
    ASSERT_TRUE(waitFor([&] { return manager.state() == ServerState::Error; }));
    EXPECT_EQ(manager.lastError(), QStringLiteral("llama-server がクラッシュしました (exit code: %1)").arg(SIGABRT));

    standIn.switches({"exit-after-ms=100"});
    ASSERT_TRUE(startAndListen());
    CaptureLog log;
    states.clear();
    ASSERT_TRUE(waitFor([&] { return manager.state() == ServerState::Idle; }));
    EXPECT_EQ(states, QList<ServerState>{ServerState::Idle});
    EXPECT_FALSE(log.has(QtInfoMsg, "llama-server stopped."));
}

TEST_F(LlamaServerTest, StartRefusesARunningServerAndReplacesAFailedOne)
{
    ASSERT_TRUE(startAndListen());
    {
        CaptureLog log;
        EXPECT_FALSE(manager.start(config));
        EXPECT_TRUE(log.has(QtWarningMsg, "既に起動済みのため start() を無視します"));
    }
    manager.stop();

    standIn.switches({"error-loading"});
    ASSERT_TRUE(manager.start(config));
    ASSERT_TRUE(waitFor([&] { return manager.state() == ServerState::Error; }));
    const qint64 failed = standIn.childPid();
    ASSERT_TRUE(LlamaStandIn::alive(failed));
    // The failed child keeps its port: the new one gets a port searched anew.
    standIn.switches({});
    CaptureLog log;
    ASSERT_TRUE(startAndListen());
    EXPECT_TRUE(log.has(QtInfoMsg, "LlamaServerManager: 既存プロセスを停止してから再起動します"));
    EXPECT_FALSE(LlamaStandIn::alive(failed));
    EXPECT_NE(standIn.childPid(), failed);
}

TEST_F(LlamaServerTest, AMissingProgramIsSkipped)
{
    QTemporaryDir empty;
    Viza::setInstallDir(empty.path());
    CaptureLog log;
    EXPECT_FALSE(manager.start(config));
    EXPECT_TRUE(log.has(QtInfoMsg, "llama-server not found, skipping."));
    EXPECT_EQ(manager.state(), ServerState::Idle);
    EXPECT_TRUE(states.isEmpty());
}

TEST(LlamaModelCache, AModelCountsOnlyAsALargeEnoughMatchingFile)
{
    LlamaStandIn standIn;
    const QString cache = standIn.path("cache-folder");
    ASSERT_TRUE(LlamaStandIn::writeModel(cache + "/exact/gemma-3-1b-it-exact.gguf", 104857600));
    EXPECT_FALSE(LlamaServerManager::isModelCached("ggml-org/gemma-3-1b-it-GGUF", cache)) << "exactly 100 MiB";
    ASSERT_TRUE(LlamaStandIn::writeModel(cache + "/deep/er/ggml-org_GEMMA-3-1B-IT-GGUF_gemma-3-1b-it-Q8_0.GGUF"));

    struct Case
    {
        QString model;
        bool cached;
    };
    const QList<Case> cases = {
        {"ggml-org/gemma-3-1b-it-GGUF", true},
        {"ggml-org/gemma-3-1b-it-gguf", true},
        {"ggml-org/gemma-3-1b-it-GGUF:Q8_0", true},
        {"ggml-org/gemma-3-1b-it-GGUF:Q4_K_M", false},
        {"gemma-3-1b-it-GGUF", false},
        {"ggml-org/-GGUF", false},
        {"ggml-org/gemma-3-4b-it-GGUF", false},
        {"other/gemma-3-1b-it", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LlamaServerManager::isModelCached(c.model, cache), c.cached) << c.model.toStdString();
    EXPECT_FALSE(LlamaServerManager::isModelCached("ggml-org/gemma-3-1b-it-GGUF", standIn.path("absent")));

    // A link counts when it leads to a file inside the cache, as a server's blob folder does.
    const QString linked = standIn.path("linked");
    ASSERT_TRUE(LlamaStandIn::writeModel(linked + "/blobs/sha256-1"));
    QDir().mkpath(linked + "/snapshots/abc");
    ASSERT_TRUE(QFile::link(linked + "/blobs/sha256-1", linked + "/snapshots/abc/gemma-3-1b-it-Q4_K_M.gguf"));
    EXPECT_TRUE(LlamaServerManager::isModelCached("ggml-org/gemma-3-1b-it-GGUF", linked));
    const QString outside = standIn.path("outside");
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(cache + "/deep/er/ggml-org_GEMMA-3-1B-IT-GGUF_gemma-3-1b-it-Q8_0.GGUF",
                            outside + "/gemma-3-1b-it.gguf"));
    EXPECT_FALSE(LlamaServerManager::isModelCached("ggml-org/gemma-3-1b-it-GGUF", outside));
}

TEST(LlamaModelCache, TheCacheFolderFallsBackToTheEnvironmentThenTheUsersCache)
{
    LlamaStandIn standIn;
    EXPECT_EQ(LlamaServerManager::cacheDirectory(QStringLiteral("relative")), QDir("relative").absolutePath());
    qputenv("LLAMA_CACHE", "from-env");
    EXPECT_EQ(LlamaServerManager::cacheDirectory(QString()), QDir("from-env").absolutePath());
    EXPECT_EQ(LlamaServerManager::cacheDirectory(), QDir("from-env").absolutePath());
    qunsetenv("LLAMA_CACHE");
    EXPECT_EQ(LlamaServerManager::cacheDirectory(QString()),
              QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/llama.cpp");
}

namespace {

class RecordingJobs : public Llama::JobSystem
{
public:
    quintptr createJob() override
    {
        calls << "create";
        return failCreate ? 0 : 7;
    }
    bool setKillOnJobClose(quintptr job) override
    {
        calls << QStringLiteral("limit %1").arg(job);
        return !failLimit;
    }
    quintptr openProcess(qint64 pid) override
    {
        calls << QStringLiteral("open %1").arg(pid);
        return 40;
    }
    bool assignProcess(quintptr job, quintptr process) override
    {
        calls << QStringLiteral("assign %1 %2").arg(job).arg(process);
        return true;
    }
    void closeHandle(quintptr handle) override { calls << QStringLiteral("close %1").arg(handle); }
    unsigned long lastError() override { return 5; }

    QStringList calls;
    bool failCreate = false;
    bool failLimit = false;
};

} // namespace

TEST(LlamaChildJob, OneJobIsMadeWhenItCanBeAndEveryChildJoinsIt)
{
    auto jobs = std::make_shared<RecordingJobs>();
    Llama::setJobSystem(jobs);
    CaptureLog log;
    jobs->failCreate = true;
    Llama::addToChildJob(100);
    EXPECT_EQ(jobs->calls, QStringList{"create"});
    EXPECT_TRUE(log.has(QtWarningMsg, "CreateJobObject failed: 5"));

    jobs->failCreate = false;
    jobs->failLimit = true;
    jobs->calls.clear();
    Llama::addToChildJob(101);
    EXPECT_EQ(jobs->calls, (QStringList{"create", "limit 7", "close 7"}));
    EXPECT_TRUE(log.has(QtWarningMsg, "SetInformationJobObject failed: 5"));

    jobs->failLimit = false;
    jobs->calls.clear();
    Llama::addToChildJob(102);
    Llama::addToChildJob(103);
    EXPECT_EQ(jobs->calls, (QStringList{"create", "limit 7", "open 102", "assign 7 40", "close 40", "open 103",
                                        "assign 7 40", "close 40"}));
    Llama::setJobSystem(nullptr);
}
