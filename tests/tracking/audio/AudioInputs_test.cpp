#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/LogCapture.h"
#include "tracking/audio/AudioStreamDevice.h"
#include "tracking/audio/BufferAudioInput.h"
#include "tracking/audio/MicrophoneInput.h"

namespace {

using namespace Vexalo::Orvena;
using FrameworkTest::LogCapture;

QAudioFormat format(QAudioFormat::SampleFormat sampleFormat, int channels, int rate = 48000)
{
    QAudioFormat f;
    f.setSampleFormat(sampleFormat);
    f.setChannelCount(channels);
    f.setSampleRate(rate);
    return f;
}

std::vector<qsizetype> sizes(const QSignalSpy& spy)
{
    std::vector<qsizetype> result;
    for (const QList<QVariant>& args : spy)
        result.push_back(args.at(0).toByteArray().size());
    return result;
}

TEST(MicrophoneInput, StartWithoutADeviceFailsAndKeepsTheFormat)
{
    LogCapture log;
    Audio::MicrophoneInput mic;
    const QAudioFormat f = format(QAudioFormat::Int16, 2, 44100);
    EXPECT_FALSE(mic.start(f));
    EXPECT_TRUE(log.has(QtWarningMsg, "No input device. Lipsync will not start."));
    EXPECT_EQ(mic.format(), f);
    EXPECT_FALSE(mic.isRunning());
}

TEST(MicrophoneInput, ADrainWithNothingCapturedEmitsNothing)
{
    Audio::MicrophoneInput mic;
    QSignalSpy blocks(&mic, &Audio::MicrophoneInput::dataReady);
    mic.drain();
    EXPECT_EQ(blocks.count(), 0);
}

TEST(MicrophoneInput, SettingTheSameDeviceAgainSaysNothing)
{
    Audio::MicrophoneInput mic;
    QSignalSpy changed(&mic, &Audio::MicrophoneInput::deviceChanged);
    mic.setDevice(QAudioDevice());
    EXPECT_EQ(changed.count(), 0);
}

class BufferInput : public testing::Test
{
protected:
    // 48 kHz mono 16-bit: 960 bytes a 10 ms chunk.
    void SetUp() override { ASSERT_TRUE(input.start(format(QAudioFormat::Int16, 1))); }
    void paceTimes(int n)
    {
        for (int i = 0; i < n; ++i)
            input.pace();
    }

    Audio::BufferAudioInput input;
    QSignalSpy blocks{&input, &Audio::BufferAudioInput::dataReady};
};

TEST_F(BufferInput, PacesTwoHundredMillisecondsInTenMillisecondChunks)
{
    input.feed(QByteArray(19200, 'a'));
    paceTimes(21);
    EXPECT_EQ(sizes(blocks), std::vector<qsizetype>(20, 960));
    EXPECT_EQ(input.pendingBytes(), 0);
}

TEST_F(BufferInput, ABacklogOverTwoHundredMillisecondsLeavesInOneBlock)
{
    input.feed(QByteArray(19201, 'a'));
    paceTimes(2);
    EXPECT_EQ(sizes(blocks), std::vector<qsizetype>{19201});
}

TEST_F(BufferInput, LessThanAChunkWaitsForMore)
{
    input.feed(QByteArray(959, 'a'));
    input.pace();
    EXPECT_EQ(blocks.count(), 0);
    input.feed(QByteArray(1, 'b'));
    input.pace();
    ASSERT_EQ(blocks.count(), 1);
    EXPECT_EQ(blocks.at(0).at(0).toByteArray(), QByteArray(959, 'a') + 'b');
}

TEST_F(BufferInput, EmptyFeedsAndFeedsWhileStoppedAreDropped)
{
    input.feed(QByteArray());
    EXPECT_EQ(input.pendingBytes(), 0);
    input.stop();
    // A feeder that keeps going after a stop must not grow the backlog.
    for (int i = 0; i < 100; ++i)
        input.feed(QByteArray(4800, 'x'));
    EXPECT_EQ(input.pendingBytes(), 0);
    ASSERT_TRUE(input.start(format(QAudioFormat::Int16, 1)));
    input.pace();
    EXPECT_EQ(blocks.count(), 0);

    // Nor does a feeder that begins before the first start.
    Audio::BufferAudioInput early;
    QSignalSpy earlyBlocks(&early, &Audio::BufferAudioInput::dataReady);
    early.feed(QByteArray(960, 'x'));
    EXPECT_EQ(early.pendingBytes(), 0);
    ASSERT_TRUE(early.start(format(QAudioFormat::Int16, 1)));
    early.pace();
    EXPECT_EQ(earlyBlocks.count(), 0);
}

TEST_F(BufferInput, RefusesASecondStartAndUnusableFormats)
{
    LogCapture log;
    input.feed(QByteArray(960, 'a'));
    EXPECT_FALSE(input.start(format(QAudioFormat::Int16, 1)));
    EXPECT_TRUE(log.has(QtWarningMsg, "BufferAudioInput::start called while already running."));
    EXPECT_EQ(input.pendingBytes(), 960);

    Audio::BufferAudioInput other;
    for (const QAudioFormat& bad : {format(QAudioFormat::Int16, 1, 0), format(QAudioFormat::Int16, 0),
                                    format(QAudioFormat::Unknown, 1)}) {
        log.clear();
        EXPECT_FALSE(other.start(bad));
        EXPECT_TRUE(log.contains(QtWarningMsg, "BufferAudioInput::start called with invalid format:"));
    }
    EXPECT_FALSE(other.isRunning());
}

TEST_F(BufferInput, TheTimerPacesOnItsOwn)
{
    input.feed(QByteArray(3 * 960, 'a'));
    for (int waited = 0; blocks.count() < 3 && waited < 2000; waited += 10)
        QTest::qWait(10);
    EXPECT_EQ(sizes(blocks), std::vector<qsizetype>(3, 960));
}

TEST(AudioStreamDevice, ReadsItsBlockOnceAndRefusesWrites)
{
    Audio::AudioStreamDevice device;
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_TRUE(device.isSequential());
    QSignalSpy ready(&device, &QIODevice::readyRead);
    device.setData(QByteArray("abcdef"));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(device.bytesAvailable(), 6);
    char buffer[4];
    EXPECT_EQ(device.read(buffer, 4), 4);
    EXPECT_EQ(QByteArray(buffer, 4), "abcd");
    EXPECT_EQ(device.read(buffer, 4), 2);
    EXPECT_EQ(device.read(buffer, 4), 0);
    EXPECT_EQ(device.bytesAvailable(), 0);
    EXPECT_EQ(device.write("x", 1), -1);

    device.setData(QByteArray("gh"));
    EXPECT_EQ(device.readAll(), "gh");
    device.setData(QByteArray("ij"));
    device.clear();
    EXPECT_EQ(device.bytesAvailable(), 0);
    EXPECT_EQ(ready.count(), 3);
}

} // namespace
