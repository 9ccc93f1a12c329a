#include "tracking/audio/AudioConversion.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Vexalo::Orvena::Audio {

int bytesPerSample(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8:
        return 1;
    case QAudioFormat::Int16:
        return 2;
    case QAudioFormat::Int32:
    case QAudioFormat::Float:
        return 4;
    default:
        return 0;
    }
}

int bytesPerFrame(const QAudioFormat& format)
{
    if (format.sampleFormat() == QAudioFormat::Unknown)
        return 0;
    return bytesPerSample(format.sampleFormat()) * format.channelCount();
}

FrameLayout frameLayout(const QByteArray& bytes, const QAudioFormat& format)
{
    FrameLayout layout;
    if (format.sampleRate() <= 0 || format.channelCount() <= 0 || format.sampleFormat() == QAudioFormat::Unknown)
        return layout;
    const qint64 frameBytes = qint64(bytesPerSample(format.sampleFormat())) * format.channelCount();
    if (frameBytes <= 0 || frameBytes > std::numeric_limits<qint32>::max() || bytes.isEmpty())
        return layout;
    const qint64 frames = qint64(bytes.size()) / frameBytes;
    if (frames <= 0 || frames > std::numeric_limits<qint32>::max() || qint64(bytes.size()) < frameBytes * frames)
        return layout;
    layout.bytesPerFrame = qint32(frameBytes);
    layout.frameCount = qint32(frames);
    layout.failed = false;
    return layout;
}

QByteArray extractChannel(const QByteArray& bytes, const QAudioFormat& format, qint32 channel)
{
    const FrameLayout layout = frameLayout(bytes, format);
    if (layout.failed || channel < 0 || channel >= format.channelCount())
        return {};
    const qint64 frames = layout.frameCount;
    if (channel == 0 && format.channelCount() == 1 && format.sampleFormat() == QAudioFormat::Float)
        return bytes.size() > frames * layout.bytesPerFrame ? bytes.left(frames * layout.bytesPerFrame) : bytes;
    if (frames * qint64(sizeof(float)) > std::numeric_limits<qint32>::max())
        return {};

    QByteArray out(frames * qint64(sizeof(float)), Qt::Uninitialized);
    char* target = out.data();
    const char* source = bytes.constData() + qint64(channel) * (layout.bytesPerFrame / format.channelCount());
    // Samples are copied out first: interleaved frames of odd channel counts leave them unaligned.
    alignas(4) char sample[4];
    const int sampleBytes = bytesPerSample(format.sampleFormat());
    for (qint64 i = 0; i < frames; ++i) {
        std::memcpy(sample, source + i * layout.bytesPerFrame, std::size_t(sampleBytes));
        const float value = format.normalizedSampleValue(sample);
        std::memcpy(target + i * qint64(sizeof(float)), &value, sizeof(float));
    }
    return out;
}

QByteArray convertToFormat(const QByteArray& bytes, const QAudioFormat& format)
{
    return extractChannel(bytes, format, 0);
}

std::vector<float> toFloatSamples(const QByteArray& bytes, const QAudioFormat& format)
{
    const QByteArray floats = convertToFormat(bytes, format);
    if (floats.size() < qsizetype(sizeof(float)))
        return {};
    std::vector<float> samples(std::size_t(floats.size()) / sizeof(float));
    std::memcpy(samples.data(), floats.constData(), samples.size() * sizeof(float));
    return samples;
}

std::vector<float> resampleLinear(const std::vector<float>& in, qint32 fromRate, qint32 toRate)
{
    if (fromRate == toRate || fromRate < 1 || toRate < 1)
        return in;
    std::vector<float> out;
    resampleLinear(in, fromRate, toRate, out);
    return out;
}

void resampleLinear(std::span<const float> in, qint32 fromRate, qint32 toRate, std::vector<float>& out)
{
    if (fromRate == toRate || fromRate < 1 || toRate < 1) {
        out.assign(in.begin(), in.end());
        return;
    }
    const double n = double(in.size());
    const double count = n * double(toRate) / double(fromRate);
    if (count < 1.0) {
        out.clear();
        return;
    }
    const auto outCount = std::size_t(count);
    const double step = double(fromRate) / double(toRate);
    out.resize(outCount);
    for (std::size_t i = 0; i < outCount; ++i) {
        const double position = double(i) * step;
        const auto k = std::min(std::size_t(position), in.size() - 1);
        const double f = position - double(k);
        const double a = in[k];
        const double b = k + 1 < in.size() ? in[k + 1] : a;
        out[i] = float((1.0 - f) * a + f * b);
    }
}

void toFloatSamples(const QByteArray& bytes, const QAudioFormat& format, std::vector<float>& out)
{
    if (format.isValid() && format.sampleFormat() == QAudioFormat::Float && format.channelCount() == 1) {
        out.resize(std::size_t(bytes.size()) / sizeof(float));
        std::memcpy(out.data(), bytes.constData(), out.size() * sizeof(float));
        return;
    }
    out = toFloatSamples(bytes, format);
}

} // namespace Vexalo::Orvena::Audio
