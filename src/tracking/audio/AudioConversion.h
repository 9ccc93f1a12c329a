#pragma once
// PCM bytes in a Qt audio format turned into numbers the analysers use: one channel as 32-bit
// float samples, and linear resampling. All functions are pure and thread-safe.
#include <span>
#include <vector>

#include <QAudioFormat>
#include <QByteArray>

namespace Vexalo::Orvena::Audio {

struct FrameLayout
{
    qint32 bytesPerFrame = 0;
    qint32 frameCount = 0;
    bool failed = true;
};

int bytesPerSample(QAudioFormat::SampleFormat format);
int bytesPerFrame(const QAudioFormat& format);
// How the bytes divide into whole frames of the format; trailing bytes that fill no frame
// are left out of the count.
FrameLayout frameLayout(const QByteArray& bytes, const QAudioFormat& format);

// One channel of interleaved PCM as 32-bit floats in host byte order, one per frame; empty
// when the bytes hold no whole frame, the format is not usable or the channel does not exist.
QByteArray extractChannel(const QByteArray& bytes, const QAudioFormat& format, qint32 channel);
// The first channel as 32-bit floats.
QByteArray convertToFormat(const QByteArray& bytes, const QAudioFormat& format);
std::vector<float> toFloatSamples(const QByteArray& bytes, const QAudioFormat& format);

// Linear interpolation between neighbouring samples, with no low-pass filter before
// downsampling. Rates below 1 leave the samples as they are.
std::vector<float> resampleLinear(const std::vector<float>& in, qint32 fromRate, qint32 toRate);

// The same two into `out`, whose storage is reused: a block of mono floats costs no allocation
// once `out` has grown to its size.
void toFloatSamples(const QByteArray& bytes, const QAudioFormat& format, std::vector<float>& out);
void resampleLinear(std::span<const float> in, qint32 fromRate, qint32 toRate, std::vector<float>& out);

} // namespace Vexalo::Orvena::Audio
