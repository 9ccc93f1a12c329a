#include "tracking/audio/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../../support/CaptureLog.h"

namespace {

using namespace Vexalo::Orvena;

void put16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xff)).append(char(v >> 8));
}

void put32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

QByteArray chunk(const char* id, const QByteArray& body, qint64 sizeField = -1)
{
    QByteArray out(id, 4);
    put32(out, sizeField < 0 ? quint32(body.size()) : quint32(sizeField));
    out += body;
    if (body.size() % 2)
        out.append('\0');
    return out;
}

QByteArray fmtBody(quint16 audioFormat, quint16 channels, quint32 rate, quint16 bits, int extra = 0)
{
    QByteArray body;
    put16(body, audioFormat);
    put16(body, channels);
    put32(body, rate);
    put32(body, rate * channels * bits / 8);
    put16(body, quint16(channels * bits / 8));
    put16(body, bits);
    body += QByteArray(extra, '\x7f');
    return body;
}

QByteArray riff(const QByteArray& chunks)
{
    QByteArray out("RIFF");
    put32(out, quint32(4 + chunks.size()));
    out += "WAVE";
    out += chunks;
    return out;
}

QByteArray samples16(const std::vector<qint16>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size() * 2));
}

std::vector<qint16> values16(const QByteArray& bytes)
{
    std::vector<qint16> out(std::size_t(bytes.size() / 2));
    if (!out.empty())
        std::memcpy(out.data(), bytes.constData(), out.size() * 2);
    return out;
}

struct Refusal
{
    const char* name;
    QByteArray wav;
    std::string warning;
};

TEST(WavReader, EachRefusalWarnsOnceWithItsReason)
{
    const QByteArray fmt = chunk("fmt ", fmtBody(1, 1, 24000, 16));
    const QByteArray data = chunk("data", samples16({1, 2, 3, 4}));
    QByteArray headerOnly = riff(chunk("fmt ", fmtBody(1, 1, 24000, 16)) + chunk("data", {}));
    ASSERT_EQ(headerOnly.size(), 44);
    QByteArray streamed = riff(fmt) + QByteArray("data") + QByteArray("\xff\xff\xff\xff", 4) + samples16({1, 2});
    QByteArray notWave = riff(fmt + data);
    notWave.replace(8, 4, "AVI ");
    QByteArray notRiff = riff(fmt + data);
    notRiff.replace(0, 4, "RIFX");
    const std::vector<Refusal> cases = {
        {"under 12 bytes", QByteArray("RIFF\0\0\0\0WAV", 11), "wav_reader: WAV ヘッダが短すぎる size=11"},
        {"not RIFF", notRiff, "wav_reader: RIFF/WAVE 形式ではない"},
        {"not WAVE", notWave, "wav_reader: RIFF/WAVE 形式ではない"},
        {"chunk past the end", riff(fmt + QByteArray("LIST") + QByteArray("\x20\0\0\0", 4) + QByteArray(8, 'x')),
         "wav_reader: チャンクサイズがファイルを超える chunkId=LIST"},
        {"data size all ones", streamed, "wav_reader: チャンクサイズがファイルを超える chunkId=data"},
        {"short fmt", riff(chunk("fmt ", fmtBody(1, 1, 24000, 16).left(14)) + data),
         "wav_reader: fmt チャンクが短すぎる size=14"},
        {"float", riff(chunk("fmt ", fmtBody(3, 1, 24000, 32)) + data), "wav_reader: PCM(1) 以外は非対応 audioFormat=3"},
        {"extensible", riff(chunk("fmt ", fmtBody(0xFFFE, 1, 24000, 16, 24)) + data),
         "wav_reader: PCM(1) 以外は非対応 audioFormat=65534"},
        {"header only", QByteArray("RIFF\4\0\0\0WAVE", 12),
         "wav_reader: fmt または data チャンクが見つからない hasFmt=false hasData=false"},
        {"no data", riff(fmt), "wav_reader: fmt または data チャンクが見つからない hasFmt=true hasData=false"},
        {"no fmt", riff(data), "wav_reader: fmt または data チャンクが見つからない hasFmt=false hasData=true"},
        {"24-bit", riff(chunk("fmt ", fmtBody(1, 1, 24000, 24)) + chunk("data", QByteArray(6, '\0'))),
         "wav_reader: 対応していない bitsPerSample=24"},
        {"empty data", headerOnly, "wav_reader: data チャンクが空のため再生できない"},
        {"1.5 stereo frames", riff(chunk("fmt ", fmtBody(1, 2, 24000, 16)) + chunk("data", QByteArray(6, '\0'))),
         "wav_reader: data サイズがフレーム境界に一致しない pcmSize=6 blockAlign=4"},
        {"no channels", riff(chunk("fmt ", fmtBody(1, 0, 24000, 16)) + data),
         "wav_reader: data サイズがフレーム境界に一致しない pcmSize=8 blockAlign=0"},
        {"zero rate", riff(chunk("fmt ", fmtBody(1, 1, 0, 16)) + data),
         "wav_reader: QAudioFormat が無効 sampleRate=0 channels=1"},
        {"rate past signed", riff(chunk("fmt ", fmtBody(1, 1, 0x80000000u, 16)) + data),
         "wav_reader: QAudioFormat が無効 sampleRate=-2147483648 channels=1"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureLog log;
        QAudioFormat format;
        QByteArray pcm;
        EXPECT_FALSE(Audio::readWav(c.wav, format, pcm));
        EXPECT_TRUE(log.hasExactly(QtWarningMsg, c.warning));
        EXPECT_EQ(log.count(QtWarningMsg, "wav_reader:"), 1);
    }
}

TEST(WavReader, SkipsOtherChunksAndPadBytes)
{
    const QByteArray pcm = samples16({100, -200, 300});
    // An odd-sized chunk with its pad byte before fmt, a list between fmt and data, an odd fmt
    // body with extra bytes.
    const QByteArray wav = riff(chunk("junk", QByteArray(5, 'j')) + chunk("fmt ", fmtBody(1, 1, 22050, 16, 3))
                                + chunk("LIST", QByteArray(10, 'l')) + chunk("data", pcm));
    CaptureLog log;
    QAudioFormat format;
    QByteArray out;
    ASSERT_TRUE(Audio::readWav(wav, format, out));
    EXPECT_EQ(out, pcm);
    EXPECT_EQ(format.sampleRate(), 22050);
    EXPECT_EQ(format.channelCount(), 1);
    EXPECT_EQ(format.sampleFormat(), QAudioFormat::Int16);
    EXPECT_EQ(format.channelConfig(), QAudioFormat::ChannelConfigUnknown);
    EXPECT_EQ(log.count(QtWarningMsg, "wav_reader:"), 0);
}

TEST(WavReader, ThirtyTwoBitsAreIntegerPcm)
{
    const QByteArray pcm = samples16({1, 2, 3, 4});
    QAudioFormat format;
    QByteArray out;
    ASSERT_TRUE(Audio::readWav(riff(chunk("fmt ", fmtBody(1, 2, 48000, 32)) + chunk("data", pcm)), format, out));
    EXPECT_EQ(format.sampleFormat(), QAudioFormat::Int32);
    EXPECT_EQ(format.channelCount(), 2);
    EXPECT_EQ(out, pcm);
}

TEST(WavReader, LaterChunksReplaceEarlierOnesAndIdsAreExact)
{
    const QByteArray wav = riff(chunk("fmt ", fmtBody(1, 2, 8000, 8)) + chunk("data", QByteArray(3, 'a'))
                                + chunk("FMT ", fmtBody(3, 1, 1, 24)) + chunk("fmt ", fmtBody(1, 1, 16000, 16))
                                + chunk("DATA", QByteArray(3, 'x')) + chunk("data", samples16({7, 8})));
    QAudioFormat format;
    QByteArray pcm;
    ASSERT_TRUE(Audio::readWav(wav, format, pcm));
    EXPECT_EQ(format.sampleRate(), 16000);
    EXPECT_EQ(pcm, samples16({7, 8}));
}

// Files as sox writes them: its headers vary with the sample format (a fact chunk, an
// extensible fmt for more than 16 bits or two channels).
TEST(WavReader, ReadsWhatSoxWrites)
{
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty())
        GTEST_SKIP() << "sox is not installed";
    QTemporaryDir dir;
    struct Case
    {
        const char* name;
        QStringList options;
        bool accepted;
        int rate;
        int channels;
        QAudioFormat::SampleFormat format;
        qsizetype bytes;
    };
    const std::vector<Case> cases = {
        {"24 kHz mono 16-bit", {"-r", "24000", "-c", "1", "-b", "16", "-e", "signed-integer"}, true, 24000, 1,
         QAudioFormat::Int16, 2400 * 2},
        {"44.1 kHz stereo 16-bit", {"-r", "44100", "-c", "2", "-b", "16", "-e", "signed-integer"}, true, 44100, 2,
         QAudioFormat::Int16, 4410 * 4},
        {"8-bit", {"-r", "8000", "-c", "1", "-b", "8", "-e", "unsigned-integer"}, true, 8000, 1, QAudioFormat::UInt8,
         800},
        // sox writes more than 16 bits as the extensible format, which only integer PCM (1) passes.
        {"32-bit integer", {"-r", "16000", "-c", "1", "-b", "32", "-e", "signed-integer"}, false, 0, 0,
         QAudioFormat::Unknown, 0},
        {"float", {"-r", "16000", "-c", "1", "-b", "32", "-e", "floating-point"}, false, 0, 0, QAudioFormat::Unknown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name).replace(' ', '_') + ".wav");
        QStringList arguments = {"-n"};
        arguments << c.options << path << "synth" << "0.1" << "sine" << "440";
        ASSERT_EQ(QProcess::execute(sox, arguments), 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QAudioFormat format;
        QByteArray pcm;
        CaptureLog log;
        ASSERT_EQ(Audio::readWav(file.readAll(), format, pcm), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(log.has(QtWarningMsg, "wav_reader: PCM(1) 以外は非対応 audioFormat="));
            continue;
        }
        EXPECT_EQ(format.sampleRate(), c.rate);
        EXPECT_EQ(format.channelCount(), c.channels);
        EXPECT_EQ(format.sampleFormat(), c.format);
        EXPECT_EQ(pcm.size(), c.bytes);
    }
}

TEST(Upsample2x, ConstantSignalShowsTheTapSumAndTheEnds)
{
    const qint16 c = 10000;
    const std::vector<qint16> out = values16(Audio::upsample2x(samples16(std::vector<qint16>(20, c))));
    ASSERT_EQ(out.size(), 40u);
    const double taps[8] = {-0.003335517154621732, 0.03443305640738612, -0.1381714209453551, 0.6075501110626098,
                            0.6075501110626098,    -0.1381714209453551, 0.03443305640738612, -0.003335517154621732};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(out[2 * i], c) << i;
        double sum = 0;
        for (int k = 0; k < 8; ++k)
            if (i - 3 + k >= 0 && i - 3 + k < 20)
                sum += taps[k] * c;
        EXPECT_EQ(out[2 * i + 1], qint16(std::round(sum))) << i;
    }
    // Away from the ends: c × 1.00095246.
    EXPECT_EQ(out[21], qint16(std::round(c * 1.00095246)));
    EXPECT_EQ(out[21], 10010);
    // The last odd output has only four neighbours.
    EXPECT_EQ(out[39], qint16(std::round(c * (taps[0] + taps[1] + taps[2] + taps[3]))));
}

TEST(Upsample2x, RoundsHalvesAwayFromZeroAndClamps)
{
    // One impulse: each odd output is a tap times the impulse.
    const std::vector<qint16> impulse = values16(Audio::upsample2x(samples16({0, 0, 0, 1000, 0, 0, 0, 0})));
    ASSERT_EQ(impulse.size(), 16u);
    EXPECT_EQ(impulse[1], qint16(std::round(0.03443305640738612 * 1000))); // x[i+2] weight at i = 1
    EXPECT_EQ(impulse[5], 608);                                             // 607.55 rounds up
    EXPECT_EQ(impulse[7], 608);
    EXPECT_EQ(impulse[9], -138);                                            // -138.17
    const std::vector<qint16> half = values16(Audio::upsample2x(samples16({-150, 0, 0, 0})));
    // Odd output 1 = h[2] × x[0] = -0.1381714209453551 × -150 = 20.7257 → 21.
    EXPECT_EQ(half[3], 21);
    // Clamping at both ends of the range.
    const std::vector<qint16> loud = values16(Audio::upsample2x(samples16({-32768, 32767, 32767, 32767, 32767, 32767, 32767, 32767,
                                                                            -32768, -32768, -32768, -32768, -32768, -32768, -32768})));
    for (qint16 v : loud)
        EXPECT_TRUE(v >= -32768 && v <= 32767);
    const std::vector<qint16> high = values16(Audio::upsample2x(samples16(std::vector<qint16>(16, 32767))));
    EXPECT_EQ(high[15], 32767); // 32767 × 1.00095 clamped
    const std::vector<qint16> low = values16(Audio::upsample2x(samples16(std::vector<qint16>(16, -32768))));
    EXPECT_EQ(low[15], -32768);
    EXPECT_TRUE(Audio::upsample2x({}).isEmpty());
    EXPECT_TRUE(Audio::upsample2x(QByteArray(1, 'x')).isEmpty());
}

TEST(Upsample2x, RoundsNegativeSumsAwayFromZero)
{
    // The mirror of a positive impulse: -607.55 gives -608, -34.43 gives -34, 138.17 gives 138.
    const std::vector<qint16> out = values16(Audio::upsample2x(samples16({0, 0, 0, -1000, 0, 0, 0, 0})));
    EXPECT_EQ(out[1], -34);
    EXPECT_EQ(out[5], -608);
    EXPECT_EQ(out[7], -608);
    EXPECT_EQ(out[9], 138);
}

TEST(Upsample2x, LongSignalsMatchTheSequentialSumRoundedAwayFromZero)
{
    // Every odd output equals the eight products summed in order in double precision and
    // rounded by std::round, clamped, across whole signals: a ramp through every 16-bit value,
    // lone impulses of every amplitude (each odd output then one product, whose fractions come
    // within a hair of one half), and noise across the full range with an odd length.
    const double taps[8] = {-0.003335517154621732, 0.03443305640738612, -0.1381714209453551, 0.6075501110626098,
                            0.6075501110626098,    -0.1381714209453551, 0.03443305640738612, -0.003335517154621732};
    std::vector<qint16> ramp, impulses, noise;
    for (int v = -32768; v <= 32767; ++v) {
        ramp.push_back(qint16(v));
        impulses.push_back(qint16(v));
        impulses.insert(impulses.end(), 7, 0);
    }
    std::uint32_t state = 12345;
    for (int i = 0; i < 40001; ++i) {
        state = state * 1664525u + 1013904223u;
        noise.push_back(qint16(state >> 16));
    }
    for (const std::vector<qint16>* signal : {&ramp, &impulses, &noise}) {
        const std::vector<qint16>& in = *signal;
        const std::vector<qint16> out = values16(Audio::upsample2x(samples16(in)));
        ASSERT_EQ(out.size(), 2 * in.size());
        const qsizetype n = qsizetype(in.size());
        int mismatches = 0;
        for (qsizetype i = 0; i < n && mismatches < 5; ++i) {
            double sum = 0;
            for (int k = 0; k < 8; ++k)
                if (i - 3 + k >= 0 && i - 3 + k < n)
                    sum += taps[k] * in[std::size_t(i - 3 + k)];
            const auto expected = qint16(std::clamp(std::round(sum), -32768.0, 32767.0));
            if (out[std::size_t(2 * i)] != in[std::size_t(i)] || out[std::size_t(2 * i + 1)] != expected) {
                ++mismatches;
                ADD_FAILURE() << "sample " << i << " of " << n << ": " << out[std::size_t(2 * i + 1)] << " for "
                              << expected << " (sum " << sum << ")";
            }
        }
    }
}

TEST(MonoToStereo, WritesEachSampleTwice)
{
    EXPECT_EQ(values16(Audio::monoToStereo(samples16({1, -2, 32767}))), (std::vector<qint16>{1, 1, -2, -2, 32767, 32767}));
    EXPECT_TRUE(Audio::monoToStereo({}).isEmpty());
    EXPECT_TRUE(Audio::monoToStereo(QByteArray(1, 'x')).isEmpty());
    EXPECT_EQ(Audio::monoToStereo(QByteArray(3, 'x')).size(), 4);
}

} // namespace
