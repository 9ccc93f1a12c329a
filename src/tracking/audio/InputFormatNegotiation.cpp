#include "tracking/audio/InputFormatNegotiation.h"

#include <algorithm>

#include <QDebug>

namespace Vexalo::Orvena::Viza {

InputCapabilities InputCapabilities::of(const QAudioDevice& device)
{
    InputCapabilities caps;
    caps.null = device.isNull();
    if (caps.null)
        return caps;
    caps.preferredFormat = device.preferredFormat();
    caps.minimumSampleRate = device.minimumSampleRate();
    caps.maximumSampleRate = device.maximumSampleRate();
    caps.minimumChannelCount = device.minimumChannelCount();
    caps.maximumChannelCount = device.maximumChannelCount();
    caps.supportedSampleFormats = device.supportedSampleFormats();
    caps.isFormatSupported = [device](const QAudioFormat& format) { return device.isFormatSupported(format); };
    return caps;
}

std::optional<QAudioFormat> negotiateInputFormat(const InputCapabilities& device)
{
    if (device.null)
        return std::nullopt;
    QAudioFormat format = device.preferredFormat;
    qInfo() << "Input device preferred format:" << format;
    format.setSampleRate(std::max(std::min(device.maximumSampleRate, 48000), device.minimumSampleRate));
    format.setChannelConfig(QAudioFormat::ChannelConfigUnknown);
    format.setChannelCount(std::max(std::min(device.maximumChannelCount, 1), device.minimumChannelCount));
    if (device.supportedSampleFormats.contains(QAudioFormat::Float)) {
        format.setSampleFormat(QAudioFormat::Float);
    } else if (device.supportedSampleFormats.contains(QAudioFormat::Int16)) {
        format.setSampleFormat(QAudioFormat::Int16);
    } else {
        qWarning() << "Input device does not support required sample format. LipSync cannot start.";
        qWarning() << "Supported formats:" << device.supportedSampleFormats;
        return std::nullopt;
    }
    qInfo() << "Input device selected format:" << format;
    if (!device.isFormatSupported || !device.isFormatSupported(format)) {
        qWarning() << "Input device format is not supported. Using preferred format.";
        format = device.preferredFormat;
    }
    if (format.sampleFormat() != QAudioFormat::Int16 && format.sampleFormat() != QAudioFormat::Float) {
        qWarning() << "Unsupported audio sample format for LipSync. LipSync cannot start.";
        return std::nullopt;
    }
    return format;
}

} // namespace Vexalo::Orvena::Viza
