#pragma once
#include <functional>
#include <optional>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QList>

namespace Vexalo::Orvena::Viza {

// What the lip sync needs to know of an input device to choose its capture format.
struct InputCapabilities
{
    bool null = true;
    QAudioFormat preferredFormat;
    int minimumSampleRate = 0;
    int maximumSampleRate = 0;
    int minimumChannelCount = 0;
    int maximumChannelCount = 0;
    QList<QAudioFormat::SampleFormat> supportedSampleFormats;
    std::function<bool(const QAudioFormat&)> isFormatSupported;

    static InputCapabilities of(const QAudioDevice& device);
};

// The capture format for lip sync: 48 kHz mono float (or 16-bit) within what the device
// offers, its preferred format when it refuses that; nothing when neither is usable.
std::optional<QAudioFormat> negotiateInputFormat(const InputCapabilities& device);

} // namespace Vexalo::Orvena::Viza
