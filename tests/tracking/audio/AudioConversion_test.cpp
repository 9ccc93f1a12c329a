#include "tracking/audio/AudioConversion.h"

#include <climits>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace Vexalo::Orvena;

QAudioFormat format(QAudioFormat::SampleFormat sampleFormat, int channels, int rate = 48000)
{
    QAudioFormat f;
    f.setSampleFormat(sampleFormat);
    f.setChannelCount(channels);
    f.setSampleRate(rate);
    return f;
}

template <typename T>
QByteArray pcm(const std::vector<T>& samples)
{
    return QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(T)));
}

std::vector<float> floats(const QByteArray& bytes)
{
    std::vector<float> out(std::size_t(bytes.size()) / sizeof(float));
    if (!out.empty())
        std::memcpy(out.data(), bytes.constData(), out.size() * sizeof(float));
    return out;
}

struct ChannelCase
{
    const char* name;
    QAudioFormat format;
    QByteArray bytes;
    int channel;
    std::vector<float> expected;
    // Eight-bit samples are held to one step of their resolution.
    float tolerance = 1e-6f;
};

TEST(AudioConversion, EachSampleFormatGivesTheChannelAsNormalisedFloats)
{
    const ChannelCase cases[] = {
        {"uint8 mono", format(QAudioFormat::UInt8, 1), pcm<quint8>({0, 128, 255}), 0, {-1.0f, 0.0f, 1.0f}, 0.01f},
        {"int16 mono", format(QAudioFormat::Int16, 1), pcm<qint16>({32767, -32767, 0, 16384}), 0,
         {1.0f, -1.0f, 0.0f, 16384.0f / 32767.0f}},
        {"int32 mono", format(QAudioFormat::Int32, 1), pcm<qint32>({INT_MAX, -INT_MAX, 0}), 0, {1.0f, -1.0f, 0.0f}},
        {"float stereo left", format(QAudioFormat::Float, 2), pcm<float>({0.25f, -0.5f, 0.75f, 1.0f}), 0,
         {0.25f, 0.75f}},
        {"int16 stereo right", format(QAudioFormat::Int16, 2), pcm<qint16>({0, 32767, 0, -32767}), 1, {1.0f, -1.0f}},
        // Three 2-byte samples per frame: the third channel's samples sit at odd multiples of two.
        {"int16 three channels", format(QAudioFormat::Int16, 3), pcm<qint16>({1, 2, 32767, 4, 5, -32767}), 2,
         {1.0f, -1.0f}},
        {"uint8 stereo right", format(QAudioFormat::UInt8, 2), pcm<quint8>({0, 255, 255, 0}), 1, {1.0f, -1.0f},
         0.01f},
        {"odd byte of int16 ignored", format(QAudioFormat::Int16, 1), pcm<qint16>({0, 0, 0, 0, 0}) + '\x7f', 0,
         {0, 0, 0, 0, 0}},
        {"channel past the count", format(QAudioFormat::Int16, 2), pcm<qint16>({1, 2}), 2, {}},
        {"negative channel", format(QAudioFormat::Int16, 2), pcm<qint16>({1, 2}), -1, {}},
        {"less than a frame", format(QAudioFormat::Int32, 2), pcm<qint32>({1}), 0, {}},
        {"no bytes", format(QAudioFormat::Float, 1), QByteArray(), 0, {}},
        {"unknown sample format", format(QAudioFormat::Unknown, 1), pcm<qint16>({1, 2}), 0, {}},
        {"no sample rate", format(QAudioFormat::Int16, 1, 0), pcm<qint16>({1, 2}), 0, {}},
        {"no channels", format(QAudioFormat::Int16, 0), pcm<qint16>({1, 2}), 0, {}},
    };
    for (const ChannelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray out = Audio::extractChannel(c.bytes, c.format, c.channel);
        ASSERT_EQ(out.size(), qsizetype(c.expected.size() * sizeof(float)));
        const std::vector<float> values = floats(out);
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.expected[i], c.tolerance) << "sample " << i;
        if (c.channel == 0) {
            EXPECT_EQ(Audio::convertToFormat(c.bytes, c.format), out);
            EXPECT_EQ(Audio::toFloatSamples(c.bytes, c.format), values);
        }
    }
}

TEST(AudioConversion, MonoFloatIsPassedOnCutToWholeSamples)
{
    const QByteArray bytes = pcm<float>({0.5f, -0.25f, 2.0f});
    const QAudioFormat mono = format(QAudioFormat::Float, 1);
    EXPECT_EQ(Audio::convertToFormat(bytes, mono), bytes);
    EXPECT_EQ(Audio::convertToFormat(bytes + "xy", mono), bytes);
}

TEST(AudioConversion, FrameLayoutCountsWholeFrames)
{
    const Audio::FrameLayout stereo = Audio::frameLayout(QByteArray(11, '\0'), format(QAudioFormat::Int16, 2));
    EXPECT_FALSE(stereo.failed);
    EXPECT_EQ(stereo.bytesPerFrame, 4);
    EXPECT_EQ(stereo.frameCount, 2);
    EXPECT_TRUE(Audio::frameLayout(QByteArray(3, '\0'), format(QAudioFormat::Int16, 2)).failed);
    EXPECT_EQ(Audio::bytesPerFrame(format(QAudioFormat::Unknown, 2)), 0);
    EXPECT_EQ(Audio::bytesPerFrame(format(QAudioFormat::Int32, 3)), 12);
}

TEST(AudioConversion, ResamplingInterpolatesLinearly)
{
    std::vector<float> ramp(480);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i) * 0.5f;
    const std::vector<float> down = Audio::resampleLinear(ramp, 48000, 16000);
    ASSERT_EQ(down.size(), 160u);
    for (std::size_t i = 0; i < down.size(); ++i)
        EXPECT_FLOAT_EQ(down[i], ramp[3 * i]);

    const std::vector<float> up = Audio::resampleLinear({0.0f, 1.0f, 2.0f, 4.0f}, 8000, 16000);
    EXPECT_EQ(up, (std::vector<float>{0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 4.0f}));

    EXPECT_EQ(Audio::resampleLinear({1.0f, 2.0f}, 0, 16000), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(Audio::resampleLinear({1.0f, 2.0f}, 16000, 16000), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_TRUE(Audio::resampleLinear({1.0f}, 48000, 16000).empty());
    EXPECT_TRUE(Audio::resampleLinear({}, 8000, 16000).empty());
}

// The forms that write into a buffer give what the others return, whatever the buffer held.
TEST(AudioConversion, BufferFormsMatchTheReturningOnes)
{
    std::vector<float> ramp(481);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i) * 0.001f;
    std::vector<float> out(5000, 9.0f);
    for (const auto& [from, to] :
         {std::pair{48000, 16000}, {44100, 16000}, {8000, 16000}, {16000, 16000}, {0, 16000}}) {
        Audio::resampleLinear(ramp, from, to, out);
        EXPECT_EQ(out, Audio::resampleLinear(ramp, from, to)) << from << " to " << to;
    }
    Audio::resampleLinear(std::vector<float>{1.0f}, 48000, 16000, out);
    EXPECT_TRUE(out.empty());

    const QByteArray mono(reinterpret_cast<const char*>(ramp.data()), qsizetype(ramp.size() * sizeof(float)) - 2);
    for (const QAudioFormat& f : {format(QAudioFormat::Float, 1), format(QAudioFormat::Float, 2),
                                  format(QAudioFormat::Int16, 1), format(QAudioFormat::Unknown, 1)}) {
        out.assign(7, 3.0f);
        Audio::toFloatSamples(mono, f, out);
        EXPECT_EQ(out, Audio::toFloatSamples(mono, f)) << f.sampleFormat() << " " << f.channelCount();
    }
}

} // namespace
