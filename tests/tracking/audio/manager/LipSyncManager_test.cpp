#include <cmath>
#include <limits>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "LipSyncTestSupport.h"
#include "PulseServer.h"
#include "framework/LogCapture.h"
#include "tracking/audio/LipSyncManager.h"
#include "tracking/audio/MicrophoneInput.h"
#include "tracking/audio/lipsync/LipSync.h"

namespace {

using namespace Vexalo::Orvena;
using FrameworkTest::LogCapture;
using LipSyncTest::constantFloats;
using PulseServer::PipeSource;

constexpr float kLowest = std::numeric_limits<float>::lowest();

std::vector<bool> values(const QSignalSpy& spy)
{
    std::vector<bool> result;
    for (const QList<QVariant>& args : spy)
        result.push_back(args.at(0).toBool());
    return result;
}

// A manager whose analyser runs on the scripted viseme library.
class Manager : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(library.state, nullptr);
        manager.analyser()->setLibraryDirectory(library.directory);
    }
    void setVisemes(std::initializer_list<std::pair<int, float>> weights)
    {
        for (float& w : library.state->visemes)
            w = 0.0f;
        for (const auto& [index, w] : weights)
            library.state->visemes[index] = w;
    }
    // One captured block as the microphone would hand it out.
    void capture(const QByteArray& block) { emit manager.microphoneInput()->dataReady(block); }

    LipSyncTest::FakeClock clock;
    LipSyncTest::ScriptedLibrary library;
    Viza::LipSyncManager manager;
};

TEST_F(Manager, EnablingWithoutAnyInputWarnsTwiceAndSaysFalseOnce)
{
    ASSERT_TRUE(QMediaDevices::audioInputs().isEmpty());
    LogCapture log;
    QSignalSpy enabled(&manager, &Viza::LipSyncManager::lipSyncEnabledChanged);
    manager.setLipSyncEnabled(true);
    EXPECT_TRUE(log.has(QtWarningMsg, "No valid audio format. Lipsync will not start."));
    EXPECT_TRUE(log.has(QtWarningMsg, "LipSyncManager::start failed."));
    EXPECT_EQ(values(enabled), std::vector<bool>{false});
    EXPECT_FALSE(manager.lipSyncEnabled());
}

TEST_F(Manager, EnablingAndDisablingSayItTwiceAndTheSameStateNothing)
{
    PipeSource mic("mono");
    manager.setInputDevice(mic.device());
    QSignalSpy enabled(&manager, &Viza::LipSyncManager::lipSyncEnabledChanged);
    manager.setLipSyncEnabled(true);
    EXPECT_EQ(values(enabled), (std::vector<bool>{true, true}));
    EXPECT_TRUE(manager.lipSyncEnabled());
    EXPECT_TRUE(manager.isLipSyncEnabled());
    manager.setLipSyncEnabled(true);
    EXPECT_EQ(enabled.count(), 2);
    manager.setLipSyncEnabled(false);
    EXPECT_EQ(values(enabled), (std::vector<bool>{true, true, false, false}));
    manager.setLipSyncEnabled(false);
    EXPECT_EQ(enabled.count(), 4);
}

TEST_F(Manager, TheAnalyserHearsTheNewestTenMillisecondsAndTheMotionSyncEverything)
{
    PipeSource mic("mono");
    manager.setInputDevice(mic.device());
    manager.start();
    ASSERT_TRUE(manager.lipSyncEnabled());
    ASSERT_EQ(manager.audioFormat().sampleFormat(), QAudioFormat::Float);
    ASSERT_EQ(manager.audioFormat().sampleRate(), 48000);
    QSignalSpy blocks(&manager, &Viza::LipSyncManager::audioBufferChanged);

    std::vector<float> samples(1920);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i) / 4096.0f;
    const QByteArray block = LipSyncTest::floats(samples); // 40 ms: 7680 bytes
    const int before = library.state->calls[Scripted_ProcessFrameEx];
    capture(block);
    EXPECT_EQ(library.state->calls[Scripted_ProcessFrameEx], before + 1);
    EXPECT_EQ(library.state->sampleCount, 480);
    EXPECT_FLOAT_EQ(library.state->firstSample, samples[1440]);
    ASSERT_EQ(blocks.count(), 1);
    EXPECT_EQ(blocks.at(0).at(0).toByteArray(), block);

    // 5 ms passes whole.
    const QByteArray shortBlock = block.first(960);
    capture(shortBlock);
    EXPECT_FLOAT_EQ(library.state->firstSample, samples[0]);
    ASSERT_EQ(blocks.count(), 2);
    EXPECT_EQ(blocks.at(1).at(0).toByteArray(), shortBlock);
}

TEST_F(Manager, AnUnpluggedInputStaysSelectedWithNoIndex)
{
    PipeSource other("other");
    PipeSource mic("mono");
    manager.setInputDeviceId(mic.id());
    ASSERT_EQ(manager.inputDeviceId(), mic.id());
    ASSERT_TRUE(PulseServer::waitUntil([&] { return manager.inputDevices().size() == 2; }))
        << manager.inputDevices().join(QLatin1Char(',')).toStdString();
    EXPECT_GE(manager.inputDeviceIndex(), 0);
    QSignalSpy index(&manager, &Viza::LipSyncManager::inputDeviceIndexChanged);
    ASSERT_TRUE(mic.unplug());
    ASSERT_TRUE(PulseServer::waitUntil([&] { return manager.inputDevices().size() == 1; }))
        << manager.inputDevices().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(manager.inputDeviceId(), mic.id());
    EXPECT_EQ(manager.inputDeviceIndex(), -1);
    ASSERT_FALSE(index.isEmpty());
    EXPECT_EQ(index.last().at(0).toInt(), -1);

    // Indexes outside the list are ignored.
    manager.setInputDeviceIndex(5);
    manager.setInputDeviceIndex(-7);
    EXPECT_EQ(manager.inputDeviceId(), mic.id());
}

TEST_F(Manager, AnInputLostWhileRunningStopsItUntilItIsBack)
{
    PipeSource mic("mono");
    manager.setInputDevice(mic.device());
    manager.setLipSyncEnabled(true);
    ASSERT_TRUE(manager.lipSyncEnabled());
    LogCapture log;
    QSignalSpy enabled(&manager, &Viza::LipSyncManager::lipSyncEnabledChanged);
    ASSERT_TRUE(mic.unplug());
    ASSERT_TRUE(PulseServer::waitUntil([&] { return !manager.lipSyncEnabled(); }));
    EXPECT_EQ(values(enabled), std::vector<bool>{false});
    EXPECT_TRUE(log.contains(QtWarningMsg, "LipSync input device lost:"));
    // The user's wish is kept: capture resumes once the device is back.
    EXPECT_TRUE(manager.lipSyncRequested());
    ASSERT_TRUE(mic.plug());
    ASSERT_TRUE(PulseServer::waitUntil([&] { return manager.lipSyncEnabled(); }));
    EXPECT_EQ(values(enabled), (std::vector<bool>{false, true}));
}

TEST_F(Manager, ADeviceChangeRestartsTheInput)
{
    PipeSource mono("mono");
    PipeSource stereo("stereo", 44100, 2, "s16le");
    manager.setInputDevice(mono.device());
    manager.setLipSyncEnabled(true);
    ASSERT_TRUE(manager.lipSyncEnabled());
    // The list's own refresh after the plugging (which says the id too) is over first.
    ASSERT_TRUE(PulseServer::waitUntil([&] { return manager.inputDevices().size() == 2; }));
    QTest::qWait(300);
    QSignalSpy enabled(&manager, &Viza::LipSyncManager::lipSyncEnabledChanged);
    QSignalSpy ids(&manager, &Viza::LipSyncManager::inputDeviceIdChanged);
    manager.setInputDeviceId(stereo.id());
    EXPECT_EQ(values(enabled), (std::vector<bool>{false, true}));
    ASSERT_EQ(ids.count(), 1);
    EXPECT_EQ(ids.at(0).at(0).toByteArray(), stereo.id());
    EXPECT_TRUE(manager.lipSyncRequested());
}

TEST_F(Manager, StartWhileRunningLeavesTheInputAlone)
{
    PipeSource mic("mono");
    manager.setInputDevice(mic.device());
    manager.start();
    LogCapture log;
    QSignalSpy enabled(&manager, &Viza::LipSyncManager::lipSyncEnabledChanged);
    manager.start();
    EXPECT_TRUE(log.has(QtWarningMsg, "LipSync is already running."));
    EXPECT_TRUE(log.has(QtWarningMsg, "LipSyncManager::start failed."));
    EXPECT_TRUE(manager.lipSyncEnabled());
    EXPECT_EQ(enabled.count(), 0);
}

TEST_F(Manager, AFileThatCannotBeOpenedWarnsAndStopsAnyInput)
{
    PipeSource mic("mono");
    manager.setInputDevice(mic.device());
    manager.start();
    ASSERT_TRUE(manager.lipSyncEnabled());
    QTemporaryDir dir;
    const QString unreadable = dir.filePath(QStringLiteral("locked.mp4"));
    {
        QFile f(unreadable);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setPermissions(QFileDevice::WriteOwner);
    }
    struct Case
    {
        QString path;
        const char* warning;
    };
    const Case cases[] = {
        {QString(), "Audio file path is empty."},
        {dir.filePath(QStringLiteral("missing.mp4")), "Audio file does not exist or is not a regular file:"},
        {dir.path(), "Audio file does not exist or is not a regular file:"},
        {unreadable, geteuid() == 0 ? nullptr : "Audio file is not readable:"},
    };
    for (const Case& c : cases) {
        if (!c.warning)
            continue;
        LogCapture log;
        QSignalSpy enabled(&manager, &Viza::LipSyncManager::lipSyncEnabledChanged);
        manager.startWithFile(c.path);
        EXPECT_TRUE(log.contains(QtWarningMsg, c.warning)) << c.warning;
        EXPECT_TRUE(log.has(QtWarningMsg, "Invalid audio file path. Lipsync will not start."));
        EXPECT_TRUE(log.has(QtWarningMsg, "LipSyncManager::startWithFile failed."));
        if (c.path.isEmpty()) {
            EXPECT_EQ(log.count(QtWarningMsg), 3);
        }
        EXPECT_FALSE(manager.lipSyncEnabled());
        manager.start();
    }
}

TEST_F(Manager, ADeviceChangeInFileModeSwitchesToTheMicrophone)
{
    PipeSource mic("mono");
    PipeSource other("other");
    manager.setInputDevice(mic.device());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("voice.wav"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64, '\0'));
    }
    manager.startWithFile(path);
    ASSERT_TRUE(manager.lipSyncEnabled());
    QSignalSpy enabled(&manager, &Viza::LipSyncManager::lipSyncEnabledChanged);
    manager.setInputDeviceId(other.id());
    EXPECT_EQ(values(enabled), (std::vector<bool>{false, true}));
    EXPECT_TRUE(manager.lipSyncEnabled());
    EXPECT_EQ(manager.inputDeviceId(), other.id());
    // The microphone path is the one running now: a long block is trimmed again.
    capture(constantFloats(0.2f, 1920));
    EXPECT_EQ(library.state->sampleCount, 480);
}

TEST_F(Manager, PublishesTheAnalysedValuesAndPreviews)
{
    PipeSource mic("mono");
    manager.setInputDevice(mic.device());
    manager.start();
    ASSERT_TRUE(manager.lipSyncEnabled());
    QSignalSpy published(&manager, &Viza::LipSyncManager::sourceParametersChanged);
    QSignalSpy previews(&manager, &Viza::LipSyncManager::previewValuesChanged);
    QSignalSpy volumeDB(&manager, &Viza::LipSyncManager::volumePreviewDBChanged);
    setVisemes({{10, 0.8f}, {12, 0.2f}}); // aa and ih
    clock.ms += 10;
    capture(constantFloats(0.1f, 480));
    ASSERT_EQ(published.count(), 1);
    const auto values = published.at(0).at(0).value<Framework::SourceParameters>();
    const float volume = manager.volumePreview();
    ASSERT_GT(volume, 0.0f);
    EXPECT_NEAR(values.value(QStringLiteral("LipSyncVolume")),
                std::clamp((20.0f * std::log10(volume) + 60.0f) / 60.0f, 0.0f, 1.0f), 1e-5f);
    EXPECT_FLOAT_EQ(values.value(QStringLiteral("LipSyncMouthA")), manager.analyser()->visemeValue(QStringLiteral("aa")));
    EXPECT_FLOAT_EQ(values.value(QStringLiteral("LipSyncMouthI")), manager.analyser()->visemeValue(QStringLiteral("ih")));
    EXPECT_GT(values.value(QStringLiteral("LipSyncMouthA")), 0.0f);
    EXPECT_FLOAT_EQ(values.value(QStringLiteral("LipSyncMouthOpen")),
                    manager.analyser()->outputValue(QStringLiteral("LipSyncMouthOpen")));
    EXPECT_EQ(previews.count(), 1);
    const QList<float> preview = manager.previewValues();
    ASSERT_EQ(preview.size(), 7);
    EXPECT_FLOAT_EQ(preview[0], values.value(QStringLiteral("LipSyncMouthA")));
    EXPECT_FLOAT_EQ(preview[1], values.value(QStringLiteral("LipSyncMouthI")));
    EXPECT_FLOAT_EQ(preview[5], values.value(QStringLiteral("LipSyncMouthOpen")));
    EXPECT_FLOAT_EQ(preview[6], values.value(QStringLiteral("LipSyncMouthSpread")));
    ASSERT_EQ(volumeDB.count(), 1);
    EXPECT_FLOAT_EQ(volumeDB.at(0).at(0).toFloat(), manager.volumePreviewDB());

    // The snapshot has the mouth but never the volume.
    const Framework::SourceParameters snapshot = manager.sourceParameters();
    EXPECT_EQ(snapshot.value(QStringLiteral("LipSyncVolume")), 0.0f);
    EXPECT_FLOAT_EQ(snapshot.value(QStringLiteral("LipSyncMouthA")), values.value(QStringLiteral("LipSyncMouthA")));

    // Stopping clears the previews without a signal, and the snapshot reads all zeros.
    manager.setLipSyncEnabled(false);
    EXPECT_EQ(manager.previewValues(), QList<float>(7, 0.0f));
    EXPECT_EQ(previews.count(), 1);
    EXPECT_EQ(manager.sourceParameters().value(QStringLiteral("LipSyncMouthA")), 0.0f);
}

TEST_F(Manager, ASilentInputPublishesAVolumeOfZero)
{
    PipeSource mic("mono");
    manager.setInputDevice(mic.device());
    manager.start();
    QSignalSpy published(&manager, &Viza::LipSyncManager::sourceParametersChanged);
    clock.ms += 10;
    capture(constantFloats(0.0f, 480));
    ASSERT_EQ(published.count(), 1);
    EXPECT_EQ(published.at(0).at(0).value<Framework::SourceParameters>().value(QStringLiteral("LipSyncVolume")), 0.0f);
    EXPECT_EQ(manager.volumePreviewDB(), kLowest);
}

TEST_F(Manager, DecibelPropertiesFollowTheLinearOnes)
{
    manager.setScale(0.5f);
    EXPECT_EQ(manager.scaleDB(), 0.0f);
    QSignalSpy scale(&manager, &Viza::LipSyncManager::scaleChanged);
    QSignalSpy scaleDB(&manager, &Viza::LipSyncManager::scaleDBChanged);
    manager.setScaleDB(-6.0f);
    EXPECT_NEAR(manager.scale(), 0.501f, 0.001f);
    EXPECT_EQ(manager.scaleDB(), 0.0f);
    EXPECT_EQ(scale.count(), 1);
    EXPECT_EQ(scaleDB.count(), 1);
    manager.setScaleDB(20.0f);
    EXPECT_NEAR(manager.scale(), 10.0f, 1e-4f);
    EXPECT_NEAR(manager.scaleDB(), 20.0f, 1e-4f);

    manager.setThreshold(0.0f);
    EXPECT_EQ(manager.thresholdDB(), kLowest);
    QSignalSpy thresholdDB(&manager, &Viza::LipSyncManager::thresholdDBChanged);
    manager.setThresholdDB(-40.0f);
    EXPECT_NEAR(manager.threshold(), 0.01f, 1e-6f);
    ASSERT_EQ(thresholdDB.count(), 1);
    EXPECT_NEAR(thresholdDB.at(0).at(0).toFloat(), -40.0f, 1e-4f);
    EXPECT_EQ(manager.volumePreviewDB(), kLowest);

    QSignalSpy delay(&manager, &Viza::LipSyncManager::offDelayMSecsChanged);
    manager.setOffDelayMSecs(500);
    manager.setOffDelayMSecs(500);
    EXPECT_EQ(manager.offDelayMSecs(), 500);
    EXPECT_EQ(delay.count(), 1);
}

TEST_F(Manager, UnusableValuesAreRefusedOneByOne)
{
    LogCapture log;
    QSignalSpy any(&manager, &Viza::LipSyncManager::scaleChanged);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f})
        manager.setScale(bad);
    manager.setThreshold(std::numeric_limits<float>::quiet_NaN());
    manager.setOffDelayMSecs(-5);
    EXPECT_EQ(manager.scale(), 1.0f);
    EXPECT_EQ(manager.threshold(), 0.01f);
    EXPECT_EQ(manager.offDelayMSecs(), 300);
    EXPECT_EQ(any.count(), 0);
    EXPECT_EQ(log.count(QtWarningMsg), 5);

    manager.setVowelScales({2.0f, std::numeric_limits<float>::quiet_NaN(), -3.0f, 4.0f, 5.0f});
    EXPECT_EQ(manager.vowelScales(), (QList<float>{2.0f, 1.0f, 1.0f, 4.0f, 5.0f, 0.5f}));
}

TEST_F(Manager, VowelScalesTakeFiveValuesAndSetTheOtherRowsToAHalf)
{
    EXPECT_EQ(manager.vowelScales().size(), 6);
    QSignalSpy changed(&manager, &Viza::LipSyncManager::vowelScalesChanged);
    manager.setVowelScales({1.0f, 2.0f, 3.0f, 4.0f});
    EXPECT_EQ(changed.count(), 0);
    manager.setVowelScales({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 9.0f});
    EXPECT_EQ(manager.vowelScales(), (QList<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 0.5f}));
    EXPECT_GE(changed.count(), 2);
    for (const LipSync::Viseme& row : manager.analyser()->visemes())
        if (!QStringList{"aa", "ih", "ou", "E", "oh"}.contains(row.name)) {
            EXPECT_EQ(row.scale, 0.5f) << row.name.toStdString();
        }
    changed.clear();
    manager.setVowelScales({1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(Manager, SamplingStartsTheMicrophoneAndAnyTextGathersNothing)
{
    PipeSource mic("mono");
    manager.setInputDevice(mic.device());
    manager.resetSamples();
    manager.startSampling(QStringLiteral("aa"));
    EXPECT_TRUE(manager.lipSyncEnabled());
    manager.startSampling(QStringLiteral("\xe3\x81\x82 no vowel"));
    manager.stopSampling();
    const QList<float> before = manager.vowelScales();
    manager.applySamples();
    EXPECT_EQ(manager.vowelScales(), before);
}

TEST_F(Manager, MetaObjectOrder)
{
    const QMetaObject& mo = Viza::LipSyncManager::staticMetaObject;
    const char* properties[] = {"lipSyncEnabled", "inputDevices", "inputDeviceIndex", "scale", "scaleDB",
                                "threshold", "thresholdDB", "offDelayMSecs", "volumePreview", "volumePreviewDB",
                                "blendWithCamera", "vowelScales", "previewValues"};
    ASSERT_EQ(mo.propertyCount() - mo.propertyOffset(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_STREQ(mo.property(mo.propertyOffset() + i).name(), properties[i]);
    const char* methods[] = {"lipSyncEnabledChanged", "inputDevicesChanged", "inputDeviceIndexChanged",
                             "inputDeviceIdChanged", "scaleChanged", "scaleDBChanged", "thresholdChanged",
                             "thresholdDBChanged", "offDelayMSecsChanged", "volumePreviewChanged",
                             "volumePreviewDBChanged", "blendWithCameraChanged", "vowelScalesChanged",
                             "previewValuesChanged", "audioBufferChanged", "sourceParametersChanged",
                             "refreshInputDevices", "startSampling", "stopSampling", "resetSamples",
                             "applySamples"};
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(mo.method(mo.methodOffset() + i).name(), QByteArray(methods[i]));
}

} // namespace
