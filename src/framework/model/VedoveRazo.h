#pragma once
#include <QByteArray>
#include <QObject>

namespace Vexalo::Orvena::Framework {

struct ModelData;

// A model's motion sync: feeds audio samples to the SDK's motion-sync add-on, which moves
// the mouth parameters in the model's per-frame update while it is enabled.
class VedoveRazo : public QObject
{
    Q_OBJECT

public:
    VedoveRazo(ModelData* data, QObject* parentModel);
    ~VedoveRazo() override;

    // Nothing sets it: a model with this child always has motion sync.
    bool isUnavailable() const { return unavailable; }

    // Replaces the motion-sync state with one made from the settings file; without an
    // engine the state is still there, and appended samples go nowhere.
    void load(const QByteArray& json);
    // 32-bit float samples at a rate of 16000 to 128000 Hz, scaled by the volume ratio.
    void appendSamples(const QByteArray& samples, int sampleRate);
    void reset();
    bool isEnabled() const;
    void setEnabled(bool enabled);
    void setVolumeRatio(float ratio);

    bool unavailable = false;

private:
    ModelData* d;
};

} // namespace Vexalo::Orvena::Framework
