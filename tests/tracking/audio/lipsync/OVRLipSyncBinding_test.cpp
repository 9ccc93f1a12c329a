#include <cmath>
#include <cstring>
#include <vector>

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "LipSyncTestSupport.h"
#include "framework/LogCapture.h"
#include "tracking/audio/lipsync/LipSync.h"
#include "tracking/audio/lipsync/OVRInstance.h"
#include "tracking/audio/lipsync/OVRLipSync.h"
#include "tracking/audio/lipsync/OVRLipSyncLoader.h"

using namespace Vexalo::Orvena::LipSync;
using namespace LipSyncTest;

namespace {

QByteArray int16s(const std::vector<qint16>& samples)
{
    return QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * 2));
}

struct ChunkCase
{
    const char* name;
    QAudioFormat::SampleFormat sampleFormat;
    int channels;
    QByteArray chunk;
    float gain;
    int frames;     // samples per channel handed to the library; 0: no call
    int dataType;
    float level;
};

class BindingChunk : public testing::TestWithParam<ChunkCase>
{
};

TEST_P(BindingChunk, ConvertsScalesAndMeasures)
{
    const ChunkCase& c = GetParam();
    ScriptedLibrary library;
    ASSERT_NE(library.state, nullptr);
    {
        OVRLipSync binding(createOVRInstance(48000, 1920, library.directory));
        binding.createContext(format(c.sampleFormat, c.channels));
        binding.setGain(c.gain);
        QSignalSpy frames(&binding, &OVRLipSync::frameDetected);
        binding.process(c.chunk.constData(), c.chunk.size());
        ASSERT_EQ(frames.size(), c.frames > 0 ? 1 : 0);
        EXPECT_EQ(library.state->calls[Scripted_ProcessFrameEx], c.frames > 0 ? 1 : 0);
        if (c.frames > 0) {
            EXPECT_EQ(library.state->sampleCount, c.frames);
            EXPECT_EQ(library.state->dataType, c.dataType);
            EXPECT_EQ(library.state->visemeCount, 15);
            const auto frame = frames[0][0].value<OVRLipSyncParameters>();
            EXPECT_NEAR(frame.level, c.level, 1e-5f);
            EXPECT_EQ(frame.gain, c.gain);
        }
    }
    EXPECT_EQ(library.state->calls[Scripted_DestroyContext], 1);
    EXPECT_EQ(library.state->calls[Scripted_Shutdown], 1);
}

std::vector<ChunkCase> chunkCases()
{
    // Left channel at half scale, right silent: the level counts all 1920 samples.
    std::vector<qint16> stereo(1920);
    for (std::size_t i = 0; i < stereo.size(); i += 2)
        stereo[i] = 16384;
    const float stereoLevel = std::sqrt(960.0f * (16384.0f / 32767.0f) * (16384.0f / 32767.0f) / 1920.0f);
    QByteArray odd = int16s({1000, 2000, 3000});
    odd.append('\x7f');
    QByteArray sevenFloatBytes = constantFloats(0.5f, 2).left(7);
    return {
        {"Stereo16", QAudioFormat::Int16, 2, int16s(stereo), 1.0f, 960, 3, stereoLevel},
        {"OddByte16", QAudioFormat::Int16, 1, odd, 1.0f, 3, 2,
         std::sqrt((1000.0f * 1000 + 2000.0f * 2000 + 3000.0f * 3000) / 3.0f) / 32767.0f},
        {"SevenFloatBytes", QAudioFormat::Float, 1, sevenFloatBytes, 1.0f, 1, 2, 0.5f},
        {"FullScaleGainTwo", QAudioFormat::Int16, 1, int16s(std::vector<qint16>(480, 32767)), 2.0f, 480, 2, 1.0f},
        {"GainZero", QAudioFormat::Float, 2, constantFloats(0.7f, 960), 0.0f, 480, 3, 0.0f},
        {"ShorterThanAFrame", QAudioFormat::Float, 2, constantFloats(0.7f, 1), 1.0f, 0, 3, 0.0f},
    };
}

INSTANTIATE_TEST_SUITE_P(Chunks, BindingChunk, testing::ValuesIn(chunkCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OVRLipSyncBinding, InitialisesWithTheRateAndBufferSize)
{
    ScriptedLibrary library;
    auto token = createOVRInstance(44100, 1764, library.directory);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(library.state->sampleRate, 44100);
    EXPECT_EQ(library.state->bufferSize, 1764);
    token.reset();
    EXPECT_FALSE(OVRLoader::isLoaded());
}

TEST(OVRLipSyncBinding, TwoCreateContextCallsMakeOneContext)
{
    ScriptedLibrary library;
    OVRLipSync binding(createOVRInstance(48000, 1920, library.directory));
    binding.createContext(format(QAudioFormat::Float, 1));
    binding.createContext(format(QAudioFormat::Int16, 2));
    EXPECT_EQ(library.state->calls[Scripted_CreateContext], 1);
    EXPECT_EQ(library.state->provider, 1);
    // The first format stays.
    const QByteArray chunk = constantFloats(0.25f, 4);
    binding.process(chunk.constData(), chunk.size());
    EXPECT_EQ(library.state->sampleCount, 4);
    EXPECT_EQ(library.state->firstSample, 0.25f);
}

TEST(OVRLipSyncBinding, DestructionWithoutAContextOnlyShutsDown)
{
    ScriptedLibrary library;
    {
        OVRLipSync binding(createOVRInstance(48000, 1920, library.directory));
    }
    for (int entry = 0; entry < Scripted_EntryCount; ++entry) {
        const int expected = entry == Scripted_Initialize || entry == Scripted_Shutdown ? 1 : 0;
        EXPECT_EQ(library.state->calls[entry], expected) << "entry " << entry;
    }
}

TEST(OVRLipSyncBinding, AFailedAnalysisWarnsWithTheNameAndGivesNoFrame)
{
    ScriptedLibrary library;
    OVRLipSync binding(createOVRInstance(48000, 1920, library.directory));
    binding.createContext(format(QAudioFormat::Float, 1));
    QSignalSpy frames(&binding, &OVRLipSync::frameDetected);
    FrameworkTest::LogCapture log;
    library.state->processResult = -2202;
    const QByteArray chunk = constantFloats(0.1f);
    binding.process(chunk.constData(), chunk.size());
    EXPECT_EQ(frames.size(), 0);
    EXPECT_TRUE(log.has(QtWarningMsg, "Error type: ovrLipSyncError_InvalidParam")) << log.all().size();
    library.state->processResult = 0;
    binding.process(chunk.constData(), chunk.size());
    EXPECT_EQ(frames.size(), 1);
}

struct MissingCase
{
    const char* name;
    const char* variant;
    const char* errorStart;
};

class MissingLibrary : public testing::TestWithParam<MissingCase>
{
};

TEST_P(MissingLibrary, WarnsAndGivesNoFrame)
{
    const MissingCase& c = GetParam();
    std::unique_ptr<ScriptedLibrary> held;
    if (std::strcmp(c.variant, "noreset") == 0)
        held = std::make_unique<ScriptedLibrary>(c.variant);
    ErrorLines errors;
    FrameworkTest::LogCapture log;
    LipSync lipSync;
    lipSync.setLibraryDirectory(folder(c.variant));
    QSignalSpy processed(&lipSync, &LipSync::processed);
    lipSync.initialize(format(QAudioFormat::Float, 1), 10000);
    lipSync.process(constantFloats(0.3f));
    lipSync.process(constantFloats(0.3f));

    ASSERT_EQ(ErrorLines::lines().size(), 1u);
    EXPECT_EQ(ErrorLines::lines()[0].rfind(c.errorStart, 0), 0u) << ErrorLines::lines()[0];
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to create OVRLipSync context."));
    EXPECT_EQ(log.count(QtWarningMsg, "OVRLipSync context is not initialized."), 2);
    EXPECT_EQ(processed.size(), 0);
    EXPECT_FALSE(OVRLoader::isLoaded());
    if (held) {
        EXPECT_EQ(held->state->calls[Scripted_Initialize], 0);
    }
}

const std::string emptyError = "Error: failed loading shared library '" + folder("empty").toStdString() +
                               "/libOVRLipSync.so': ";

INSTANTIATE_TEST_SUITE_P(Libraries, MissingLibrary,
                         testing::Values(MissingCase{"EmptyFolder", "empty", emptyError.c_str()},
                                         MissingCase{"NoSuchFolder", "absent", "Error: failed loading shared library '"},
                                         MissingCase{"MissingEntryPoint", "noreset",
                                                     "Error: failed loading symbol 'ovrLipSyncDll_ResetContext': "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OVRLipSyncBinding, ARelativeFolderIsNeverLoaded)
{
    // A library planted in the working directory must not be found through ".".
    ErrorLines errors;
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder("scripted")));
    auto token = createOVRInstance(48000, 1920, QStringLiteral("."));
    QDir::setCurrent(cwd);
    EXPECT_EQ(token, nullptr);
    EXPECT_FALSE(OVRLoader::isLoaded());
    ASSERT_EQ(ErrorLines::lines().size(), 1u);
    EXPECT_NE(ErrorLines::lines()[0].find("not an absolute"), std::string::npos);
}

TEST(OVRLipSyncBinding, ARefusedInitialisationLeavesTheLibraryLoaded)
{
    // The real library refuses a rate of 4000.
    auto token = createOVRInstance(4000, 80, QStringLiteral(VIZA_PROGRAM_DIR));
    EXPECT_EQ(token, nullptr);
    EXPECT_TRUE(OVRLoader::isLoaded());
    // The binding is made all the same; the library refuses its context.
    FrameworkTest::LogCapture log;
    {
        OVRLipSync binding(token);
        binding.createContext(format(QAudioFormat::Float, 1));
        EXPECT_TRUE(log.has(QtWarningMsg, "Failed to create OVRLipSync context."));
    }
    EXPECT_EQ(OVRLoader::shutdown(), 0);
    EXPECT_FALSE(OVRLoader::isLoaded());
    EXPECT_EQ(OVRLoader::shutdown(), -2202);
}

TEST(OVRLipSyncBinding, ErrorNames)
{
    const std::pair<int, const char*> table[] = {
        {-2200, "ovrLipSyncError_Unknown"},      {-2201, "ovrLipSyncError_CannotCreateContext"},
        {-2202, "ovrLipSyncError_InvalidParam"}, {-2203, "ovrLipSyncError_BadSampleRate"},
        {-2204, "ovrLipSyncError_MissingDLL"},   {-2205, "ovrLipSyncError_BadVersion"},
        {-2206, "ovrLipSyncError_UndefinedFunction"},
    };
    for (const auto& [code, name] : table)
        EXPECT_STREQ(ovrLipSyncErrorName(code), name);
    for (int code : {0, -2199, -2207, 1})
        EXPECT_EQ(ovrLipSyncErrorName(code), nullptr) << code;
}

TEST(OVRLipSyncBinding, WithoutTheLibraryEveryCallIsAnInvalidParameter)
{
    ASSERT_FALSE(OVRLoader::isLoaded());
    unsigned int context = 0;
    float visemes[15];
    int number = 0, delay = 0;
    float laughter = 0.0f, sample = 0.0f;
    EXPECT_EQ(OVRLoader::createContext(&context, 1), -2202);
    EXPECT_EQ(OVRLoader::destroyContext(1), -2202);
    EXPECT_EQ(OVRLoader::processFrameEx(1, &sample, 1, 2, &number, &delay, visemes, 15, &laughter, nullptr, 0), -2202);
}

} // namespace
