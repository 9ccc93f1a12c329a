#pragma once
#include <memory>
#include <vector>

#include <QAudioFormat>
#include <QObject>

#include "tracking/audio/lipsync/OVRInstance.h"
#include "tracking/audio/lipsync/OVRLipSyncParameters.h"

namespace Vexalo::Orvena::LipSync {

// One context of the viseme library: converts PCM chunks to floats, applies the gain, measures
// the level and emits one frame per analysed chunk, synchronously. Without the library it warns
// and emits nothing.
class OVRLipSync : public QObject
{
    Q_OBJECT
public:
    explicit OVRLipSync(std::shared_ptr<OVRInstance> instance);
    ~OVRLipSync() override;

    // Creates the library context once; a second call keeps the first context and format.
    void createContext(const QAudioFormat& format);
    void process(const char* data, qint64 size);

    float gain() const { return m_gain; }
    void setGain(float gain) { m_gain = gain; }

signals:
    void frameDetected(Vexalo::Orvena::LipSync::OVRLipSyncParameters frame);

private:
    std::shared_ptr<OVRInstance> m_instance;
    QAudioFormat m_format;
    unsigned int m_context = 0;
    int m_dataType = 0;
    float m_gain = 1.0f;
    std::vector<float> m_buffer;
};

} // namespace Vexalo::Orvena::LipSync
