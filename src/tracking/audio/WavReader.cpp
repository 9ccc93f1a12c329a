#include "tracking/audio/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <QDebug>

namespace Vexalo::Orvena::Audio {

namespace {

quint16 le16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint16(b[0] | (b[1] << 8));
}

quint32 le32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24);
}

void warn(const QString& text)
{
    qWarning().noquote() << text;
}

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

bool readWav(const QByteArray& wav, QAudioFormat& format, QByteArray& pcm)
{
    const qint64 size = wav.size();
    if (size < 12) {
        warn(QStringLiteral("wav_reader: WAV ヘッダが短すぎる size=%1").arg(size));
        return false;
    }
    const char* bytes = wav.constData();
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        warn(QStringLiteral("wav_reader: RIFF/WAVE 形式ではない"));
        return false;
    }

    bool hasFmt = false;
    bool hasData = false;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint16 bitsPerSample = 0;
    // Sizes and offsets stay 64-bit: a 32-bit size near 4 GiB must not wrap past the check.
    qint64 offset = 12;
    while (offset + 8 <= size) {
        const QByteArray id(bytes + offset, 4);
        const qint64 chunkSize = le32(bytes + offset + 4);
        const qint64 body = offset + 8;
        const qint64 end = body + chunkSize;
        if (end > size) {
            warn(QStringLiteral("wav_reader: チャンクサイズがファイルを超える chunkId=") + QString::fromLatin1(id));
            return false;
        }
        if (id == "fmt ") {
            if (chunkSize < 16) {
                warn(QStringLiteral("wav_reader: fmt チャンクが短すぎる size=%1").arg(chunkSize));
                return false;
            }
            const quint16 audioFormat = le16(bytes + body);
            if (audioFormat != 1) {
                warn(QStringLiteral("wav_reader: PCM(1) 以外は非対応 audioFormat=%1").arg(audioFormat));
                return false;
            }
            channels = le16(bytes + body + 2);
            sampleRate = le32(bytes + body + 4);
            bitsPerSample = le16(bytes + body + 14);
            hasFmt = true;
        } else if (id == "data") {
            pcm = QByteArray(bytes + body, chunkSize);
            hasData = true;
        }
        offset = end + (chunkSize & 1);
    }
    if (!hasFmt || !hasData) {
        warn(QStringLiteral("wav_reader: fmt または data チャンクが見つからない hasFmt=%1 hasData=%2")
                 .arg(QLatin1String(boolText(hasFmt)), QLatin1String(boolText(hasData))));
        return false;
    }
    QAudioFormat::SampleFormat sampleFormat = QAudioFormat::Unknown;
    switch (bitsPerSample) {
    case 8: sampleFormat = QAudioFormat::UInt8; break;
    case 16: sampleFormat = QAudioFormat::Int16; break;
    case 32: sampleFormat = QAudioFormat::Int32; break;
    default:
        warn(QStringLiteral("wav_reader: 対応していない bitsPerSample=%1").arg(bitsPerSample));
        return false;
    }
    const qint32 rate = static_cast<qint32>(sampleRate);
    const qint16 channelCount = static_cast<qint16>(channels);
    format = QAudioFormat();
    format.setSampleRate(rate);
    format.setChannelCount(channelCount);
    format.setChannelConfig(QAudioFormat::ChannelConfigUnknown);
    format.setSampleFormat(sampleFormat);
    if (pcm.isEmpty()) {
        warn(QStringLiteral("wav_reader: data チャンクが空のため再生できない"));
        return false;
    }
    const qint64 blockAlign = qint64(channels) * (bitsPerSample / 8);
    if (blockAlign < 1 || pcm.size() % blockAlign != 0) {
        warn(QStringLiteral("wav_reader: data サイズがフレーム境界に一致しない pcmSize=%1 blockAlign=%2")
                 .arg(pcm.size())
                 .arg(blockAlign));
        return false;
    }
    if (rate <= 0 || channelCount <= 0) {
        warn(QStringLiteral("wav_reader: QAudioFormat が無効 sampleRate=%1 channels=%2").arg(rate).arg(channelCount));
        return false;
    }
    return true;
}

namespace {

constexpr double halfBandTaps[8] = {-0.003335517154621732, 0.03443305640738612,  -0.1381714209453551,
                                    0.6075501110626098,    0.6075501110626098,   -0.1381714209453551,
                                    0.03443305640738612,   -0.003335517154621732};

// Rounds halves away from zero as std::round does, exactly: the fraction left after dropping
// the integer part is exact in a double, so comparing it with one half decides every case,
// 0.49999999999999994 included. Written without a library call so that the loop below runs
// over several samples at a time.
inline qint16 roundToSample(double sum)
{
    std::int32_t whole = static_cast<std::int32_t>(sum); // |sum| < 2^17: no overflow
    const double fraction = sum - double(whole);
    whole += (fraction >= 0.5) ? 1 : 0;
    whole -= (fraction <= -0.5) ? 1 : 0;
    return static_cast<qint16>(std::clamp<std::int32_t>(whole, -32768, 32767));
}

// One block of output: window holds the block's samples with three before and four after
// (zeros past the ends), as samples and as doubles (each converted once, not once per tap); out
// gets each sample followed by the new one after it. Each sum is built
// in the same order, one product at a time, so a zero past an end changes nothing but the sign
// of a zero sum, which rounds to 0 all the same. The AVX2 build brings no fused multiply-add, so
// every product and sum is rounded as in the plain build and the outputs match bit for bit.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default"), optimize("vect-cost-model=dynamic", "fp-contract=off")))
#endif
void halfBandBlock(const qint16* __restrict window, double* __restrict values, qint16* __restrict out, int count)
{
    for (int i = 0; i < count + 7; ++i)
        values[i] = window[i];
    for (int i = 0; i < count; ++i) {
        const double* x = values + i;
        double sum = halfBandTaps[0] * x[0];
        sum += halfBandTaps[1] * x[1];
        sum += halfBandTaps[2] * x[2];
        sum += halfBandTaps[3] * x[3];
        sum += halfBandTaps[4] * x[4];
        sum += halfBandTaps[5] * x[5];
        sum += halfBandTaps[6] * x[6];
        sum += halfBandTaps[7] * x[7];
        out[2 * i] = window[i + 3];
        out[2 * i + 1] = roundToSample(sum);
    }
}

} // namespace

QByteArray upsample2x(const QByteArray& pcm)
{
    const qsizetype n = pcm.size() / 2;
    if (n == 0)
        return {};
    QByteArray out(n * 4, Qt::Uninitialized);
    // Blocks small enough for the stack: no buffer of the whole signal is allocated and cleared.
    constexpr int blockSize = 1024;
    qint16 window[blockSize + 7];
    double values[blockSize + 7];
    const char* src = pcm.constData();
    auto* dst = reinterpret_cast<qint16*>(out.data());
    for (qsizetype base = 0; base < n; base += blockSize) {
        const int count = int(std::min<qsizetype>(blockSize, n - base));
        const qsizetype first = base - 3, last = base + count + 4; // the window's samples [first, last)
        const qsizetype from = std::max<qsizetype>(first, 0), to = std::min(last, n);
        std::fill(window, window + (from - first), qint16(0));
        std::memcpy(window + (from - first), src + 2 * from, std::size_t(to - from) * 2);
        std::fill(window + (to - first), window + (last - first), qint16(0));
        halfBandBlock(window, values, dst + 2 * base, count);
    }
    return out;
}

QByteArray monoToStereo(const QByteArray& pcm)
{
    const qsizetype n = pcm.size() / 2;
    if (n == 0)
        return {};
    QByteArray out(n * 4, Qt::Uninitialized);
    const char* src = pcm.constData();
    char* dst = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        std::memcpy(dst + 4 * i, src + 2 * i, 2);
        std::memcpy(dst + 4 * i + 2, src + 2 * i, 2);
    }
    return out;
}

} // namespace Vexalo::Orvena::Audio
