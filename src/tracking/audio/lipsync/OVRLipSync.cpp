#include "tracking/audio/lipsync/OVRLipSync.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QDebug>

#include "tracking/audio/lipsync/OVRLipSyncLoader.h"

namespace Vexalo::Orvena::LipSync {

OVRLipSync::OVRLipSync(std::shared_ptr<OVRInstance> instance) : m_instance(std::move(instance))
{
    qRegisterMetaType<OVRLipSyncParameters>();
}

OVRLipSync::~OVRLipSync()
{
    if (m_context != 0)
        OVRLoader::destroyContext(m_context);
    m_buffer = {};
    m_instance.reset();
}

void OVRLipSync::createContext(const QAudioFormat& format)
{
    if (m_context != 0)
        return;
    m_format = format;
    const int channels = format.channelCount();
    if (format.sampleFormat() == QAudioFormat::Float)
        m_dataType = channels == 1 ? ovrLipSyncAudioDataType_F32_Mono
                     : channels == 2 ? ovrLipSyncAudioDataType_F32_Stereo
                                     : ovrLipSyncAudioDataType_S16_Mono;
    else if (format.sampleFormat() == QAudioFormat::Int16 && channels == 2)
        m_dataType = ovrLipSyncAudioDataType_S16_Stereo;
    else
        m_dataType = ovrLipSyncAudioDataType_S16_Mono;
    OVRLoader::createContext(&m_context, ovrLipSyncContextProvider_Formants);
    if (m_context == 0)
        qWarning("Failed to create OVRLipSync context.");
}

void OVRLipSync::process(const char* data, qint64 size)
{
    if (!data || size <= 0)
        return;
    const bool stereo = m_dataType == ovrLipSyncAudioDataType_S16_Stereo ||
                        m_dataType == ovrLipSyncAudioDataType_F32_Stereo;
    const int channels = stereo ? 2 : 1;
    const bool isFloat = m_dataType == ovrLipSyncAudioDataType_F32_Mono ||
                         m_dataType == ovrLipSyncAudioDataType_F32_Stereo;
    // The library counts samples in an int.
    const qint64 samples = std::min<qint64>(isFloat ? size / 4 : size / 2, 0x7ffffffe);
    m_buffer.resize(static_cast<std::size_t>(samples));
    if (isFloat) {
        std::memcpy(m_buffer.data(), data, static_cast<std::size_t>(samples) * sizeof(float));
    } else {
        for (qint64 i = 0; i < samples; ++i) {
            qint16 value;
            std::memcpy(&value, data + 2 * i, sizeof value);
            m_buffer[static_cast<std::size_t>(i)] = static_cast<float>(value / 32767.0);
        }
    }
    const qint64 frames = samples / channels;
    if (frames == 0)
        return;

    double sum = 0.0;
    for (float& sample : m_buffer) {
        sample *= m_gain;
        sum += static_cast<double>(sample) * sample;
    }
    OVRLipSyncParameters frame;
    frame.level = std::min(static_cast<float>(std::sqrt(sum / static_cast<double>(samples))), 1.0f);
    frame.gain = m_gain;
    int frameNumber = 0, frameDelay = 0;
    float laughterScore = 0.0f;

    if (m_context == 0) {
        qWarning("OVRLipSync context is not initialized.");
        return;
    }
    const int result = OVRLoader::processFrameEx(m_context, m_buffer.data(), static_cast<int>(frames), channels + 1,
                                                 &frameNumber, &frameDelay, frame.visemes, 15, &laughterScore, nullptr,
                                                 0);
    if (result == 0) {
        emit frameDetected(frame);
    } else {
        const char* name = ovrLipSyncErrorName(result);
        qWarning().noquote().nospace() << "Error type: " << (name ? QString::fromLatin1(name) : QString::number(result));
    }
}

} // namespace Vexalo::Orvena::LipSync
