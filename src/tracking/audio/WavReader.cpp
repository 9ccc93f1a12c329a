#include "tracking/audio/WavReader.h"

#include <algorithm>
#include <cmath>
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

QByteArray upsample2x(const QByteArray& pcm)
{
    static constexpr double taps[8] = {-0.003335517154621732, 0.03443305640738612, -0.1381714209453551,
                                       0.6075501110626098,    0.6075501110626098,  -0.1381714209453551,
                                       0.03443305640738612,   -0.003335517154621732};
    const qsizetype n = pcm.size() / 2;
    QByteArray out(n * 4, Qt::Uninitialized);
    if (n == 0)
        return {};
    std::vector<qint16> in(static_cast<std::size_t>(n));
    std::memcpy(in.data(), pcm.constData(), static_cast<std::size_t>(n) * 2);
    auto* dst = reinterpret_cast<qint16*>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        dst[2 * i] = in[static_cast<std::size_t>(i)];
        double sum = 0.0;
        if (i >= 3 && i + 4 < n) {
            const qint16* x = in.data() + (i - 3);
            for (int k = 0; k < 8; ++k)
                sum += taps[k] * x[k];
        } else {
            for (int k = 0; k < 8; ++k) {
                const qsizetype j = i - 3 + k;
                if (j >= 0 && j < n)
                    sum += taps[k] * in[static_cast<std::size_t>(j)];
            }
        }
        // std::round rounds halves away from zero.
        dst[2 * i + 1] = static_cast<qint16>(std::clamp(std::round(sum), -32768.0, 32767.0));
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
