#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <numbers>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "online/stt/SpeechLibrary.h"
#include "online/stt/SttBackend.h"
#include "online/stt/SttRecognizer.h"

// The speech library and its inference runtime keep allocations of their own for the life of the
// process; under the leak checker only ours count.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libonnxruntime.so\nleak:libsherpa-onnx-c-api.so\n";
}

namespace {

using namespace Vexalo::Orvena;
namespace Library = Stt::Library;

void useProgramFolder()
{
    Library::setLibraryFolder(QStringLiteral(VIZA_PROGRAM_DIR));
}

// What the library wrote to the standard error while `run` ran.
QByteArray libraryErrors(const std::function<void()>& run)
{
    QTemporaryDir scratch;
    const QByteArray path = QFile::encodeName(scratch.filePath("stderr"));
    std::fflush(stderr);
    const int saved = dup(2);
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
    run();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    QFile file(QString::fromLocal8Bit(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QString touch(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

// Every field the recogniser writes sits where the library reads it: a configuration naming a
// distinct missing file (or an out-of-range number) in one field makes the library report
// exactly that value.
TEST(SttRecognizerLibrary, EveryConfigurationFieldIsWhereTheLibraryReadsIt)
{
    useProgramFolder();
    const Library::Api* api = Library::api();
    ASSERT_NE(api, nullptr) << "speech library missing from " VIZA_PROGRAM_DIR " (./dev setup)";
    ASSERT_TRUE(Stt::isBackendAvailable());

    QTemporaryDir dir;
    const QByteArray tokens = QFile::encodeName(touch(dir, "tokens.txt"));
    const QByteArray present = QFile::encodeName(touch(dir, "present.onnx"));
    const QByteArray tokenizer = QFile::encodeName(dir.filePath("tokenizer"));
    for (const char* name : {"tokenizer/vocab.json", "tokenizer/merges.txt", "tokenizer/tokenizer_config.json"})
        touch(dir, QString::fromLatin1(name));
    const char* p = present.constData();
    const char* missing = "/missing/field.onnx";

    struct Row
    {
        const char* field;
        std::function<void(Library::RecognizerConfig&)> fill;
        const char* reported;
    };
    const std::vector<Row> rows{
        {"tokens", [&](auto& c) { c.model.tdnn.model = p, c.model.tokens = missing; }, missing},
        {"numThreads", [&](auto& c) { c.model.tdnn.model = p, c.model.numThreads = -37; }, "Given -37"},
        {"transducer.encoder", [&](auto& c) { c.model.transducer.encoder = missing; }, missing},
        {"transducer.decoder",
         [&](auto& c) {
             c.model.transducer = {p, missing, p};
         },
         missing},
        {"transducer.joiner",
         [&](auto& c) {
             c.model.transducer = {p, p, missing};
         },
         missing},
        {"paraformer", [&](auto& c) { c.model.paraformer.model = missing; }, missing},
        {"nemoCtc", [&](auto& c) { c.model.nemoCtc.model = missing; }, missing},
        {"whisper.encoder", [&](auto& c) { c.model.whisper.encoder = missing, c.model.whisper.decoder = p; }, missing},
        {"whisper.decoder", [&](auto& c) { c.model.whisper.encoder = p, c.model.whisper.decoder = missing; }, missing},
        {"tdnn", [&](auto& c) { c.model.tdnn.model = missing; }, missing},
        {"senseVoice", [&](auto& c) { c.model.senseVoice.model = missing; }, missing},
        {"moonshine.encoder",
         [&](auto& c) { c.model.moonshine.encoder = missing, c.model.moonshine.mergedDecoder = p; }, missing},
        {"moonshine.mergedDecoder",
         [&](auto& c) { c.model.moonshine.encoder = p, c.model.moonshine.mergedDecoder = missing; }, missing},
        {"moonshine.preprocessor",
         [&](auto& c) {
             c.model.moonshine = {missing, p, p, p, nullptr};
         },
         missing},
        {"moonshine.uncachedDecoder",
         [&](auto& c) {
             c.model.moonshine = {p, p, missing, p, nullptr};
         },
         missing},
        {"moonshine.cachedDecoder",
         [&](auto& c) {
             c.model.moonshine = {p, p, p, missing, nullptr};
         },
         missing},
        {"fireRedAsr.encoder",
         [&](auto& c) {
             c.model.fireRedAsr = {missing, p};
         },
         missing},
        {"fireRedAsr.decoder",
         [&](auto& c) {
             c.model.fireRedAsr = {p, missing};
         },
         missing},
        {"dolphin", [&](auto& c) { c.model.dolphin.model = missing; }, missing},
        {"zipformerCtc", [&](auto& c) { c.model.zipformerCtc.model = missing; }, missing},
        {"canary.encoder", [&](auto& c) { c.model.canary.encoder = missing, c.model.canary.decoder = p; }, missing},
        {"canary.decoder", [&](auto& c) { c.model.canary.encoder = p, c.model.canary.decoder = missing; }, missing},
        {"wenetCtc", [&](auto& c) { c.model.wenetCtc.model = missing; }, missing},
        {"qwen3Asr.convFrontend",
         [&](auto& c) { c.model.qwen3Asr.convFrontend = missing, c.model.qwen3Asr.encoder = p; }, missing},
        {"qwen3Asr.encoder", [&](auto& c) { c.model.qwen3Asr.convFrontend = p, c.model.qwen3Asr.encoder = missing; },
         missing},
        {"qwen3Asr.decoder",
         [&](auto& c) {
             c.model.qwen3Asr.convFrontend = c.model.qwen3Asr.encoder = p;
             c.model.qwen3Asr.decoder = missing;
         },
         missing},
        {"qwen3Asr.tokenizer",
         [&](auto& c) {
             c.model.qwen3Asr.convFrontend = c.model.qwen3Asr.encoder = c.model.qwen3Asr.decoder = p;
             c.model.qwen3Asr.tokenizer = "/missing/tokenizer";
         },
         "/missing/tokenizer"},
        // The group's numbers, each out of its range in turn; the tokenizer is whole.
        {"qwen3Asr.maxTotalLength", [&](auto& c) { c.model.qwen3Asr.maxTotalLength = -448; }, "Given: -448"},
        {"qwen3Asr.maxNewTokens", [&](auto& c) { c.model.qwen3Asr.maxNewTokens = -452; }, "Given: -452"},
        {"qwen3Asr.temperature", [&](auto& c) { c.model.qwen3Asr.temperature = -456.0f; }, "Given: -456.0"},
        {"qwen3Asr.topP", [&](auto& c) { c.model.qwen3Asr.topP = 5.5f; }, "Given: 5.5"},
        {"decodingMethod",
         [&](auto& c) {
             c.model.tdnn.model = p;
             c.decodingMethod = "modified_beam_search";
             c.hotwordsFile = missing;
         },
         missing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        Library::RecognizerConfig config;
        std::memset(&config, 0, sizeof config);
        config.model.tokens = tokens.constData();
        const std::string field = row.field;
        if (field.starts_with("qwen3Asr.")) {
            auto& q = config.model.qwen3Asr;
            q.convFrontend = q.encoder = q.decoder = p;
            q.tokenizer = tokenizer.constData();
        }
        row.fill(config);
        Library::Recognizer* recognizer = nullptr;
        const QByteArray errors = libraryErrors([&] { recognizer = api->createRecognizer(&config); });
        EXPECT_EQ(recognizer, nullptr);
        if (recognizer)
            api->destroyRecognizer(recognizer);
        EXPECT_TRUE(errors.contains(row.reported)) << errors.toStdString();
    }
}

// Records the recogniser's signals as they are emitted, with the thread that emitted them.
struct Recorder
{
    std::mutex mutex;
    QStringList events;
    QList<QThread*> threads;

    void add(const QString& event)
    {
        const std::lock_guard lock(mutex);
        events << event;
        threads << QThread::currentThread();
    }
    QStringList wait(qsizetype count)
    {
        (void)QTest::qWaitFor(
            [&] {
                const std::lock_guard lock(mutex);
                return events.size() >= count;
            },
            20000);
        const std::lock_guard lock(mutex);
        return events;
    }
};

class SttRecognizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useProgramFolder();
        ASSERT_NE(Library::api(), nullptr) << "speech library missing (./dev setup)";
        recognizer = new Stt::SttRecognizer;
        recognizer->moveToThread(&worker);
        QObject::connect(&worker, &QThread::finished, recognizer, &QObject::deleteLater);
        QObject::connect(
            recognizer, &Stt::SttRecognizer::textRecognized, recognizer,
            [this](const QString& text) { recorder.add("text:" + text); }, Qt::DirectConnection);
        QObject::connect(
            recognizer, &Stt::SttRecognizer::errorOccurred, recognizer,
            [this](Stt::Error error) { recorder.add("error:" + QString::number(error)); }, Qt::DirectConnection);
        QObject::connect(
            recognizer, &Stt::SttRecognizer::initialized, recognizer,
            [this](bool ok) { recorder.add(ok ? "initialized:true" : "initialized:false"); }, Qt::DirectConnection);
        worker.start();
    }
    void TearDown() override
    {
        worker.quit();
        worker.wait();
        // Every signal came from the slots, and every slot ran on the worker.
        for (QThread* thread : recorder.threads)
            EXPECT_EQ(thread, &worker);
    }

    QString makeModel(const QString& name, bool corrupt = false)
    {
        const QString folder = scratch.filePath(name);
        QStringList arguments{QStringLiteral(TINY_MODEL_SCRIPT), folder};
        if (corrupt)
            arguments << "--corrupt";
        QProcess process;
        process.start(QStringLiteral("/usr/bin/python3"), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return folder;
    }

    void initialize(const QString& folder)
    {
        QMetaObject::invokeMethod(recognizer, "initialize", Qt::QueuedConnection, Q_ARG(QString, folder));
    }
    void process(const std::vector<float>& samples)
    {
        QMetaObject::invokeMethod(recognizer, "process", Qt::QueuedConnection, Q_ARG(std::vector<float>, samples));
    }

    static std::vector<float> tone(int milliseconds, float amplitude = 0.5f)
    {
        std::vector<float> samples(std::size_t(milliseconds) * 16);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = amplitude * float(std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / 16000.0));
        return samples;
    }

    QTemporaryDir scratch;
    QThread worker;
    Stt::SttRecognizer* recognizer = nullptr;
    Recorder recorder;
};

TEST_F(SttRecognizerTest, RecognisesUtterancesWithTheTinyModel)
{
    const QString folder = makeModel("tiny-tdnn");
    initialize(folder);
    EXPECT_EQ(recorder.wait(1), QStringList{"initialized:true"});

    // A tone reads as its token; the silence after it (the decoder's tail) as the other.
    process(tone(1000));
    process(std::vector<float>(16000, 0.0f));
    process({});
    EXPECT_EQ(recorder.wait(3), (QStringList{"initialized:true", "text:tone quiet", "text:quiet"}));

    // A second load replaces the first; after a release nothing is recognised.
    initialize(folder);
    QMetaObject::invokeMethod(recognizer, "release", Qt::QueuedConnection);
    process(tone(500));
    QMetaObject::invokeMethod(recognizer, "setLanguage", Qt::QueuedConnection, Q_ARG(QString, QString()));
    initialize(folder);
    process(tone(500));
    EXPECT_EQ(recorder.wait(6).mid(3), (QStringList{"initialized:true", "initialized:true", "text:tone quiet"}));
}

TEST_F(SttRecognizerTest, FailedLoadsReportTheirErrorAndLeaveNoModel)
{
    const QString good = makeModel("tiny-tdnn");
    const QString corrupt = makeModel("corrupt-tdnn", true);
    const QString noTokens = makeModel("notokens-tdnn");
    QFile::remove(noTokens + "/tokens.txt");

    initialize(good);
    initialize(scratch.filePath("absent"));
    process(tone(500));
    initialize(noTokens);
    initialize(QString());
    initialize(corrupt);
    process(tone(500));
    const QStringList expected{"initialized:true",  "error:" + QString::number(Stt::ModelDirNotFound),
                               "initialized:false", "error:" + QString::number(Stt::ModelFilesNotFound),
                               "initialized:false", "error:" + QString::number(Stt::ModelFilesNotFound),
                               "initialized:false", "error:" + QString::number(Stt::RecognizerCreateFailed),
                               "initialized:false"};
    EXPECT_EQ(recorder.wait(expected.size()), expected);
    // The queue is drained: no text came from the failed loads.
    QTest::qWait(200);
    EXPECT_EQ(recorder.wait(expected.size()), expected);
}

} // namespace
