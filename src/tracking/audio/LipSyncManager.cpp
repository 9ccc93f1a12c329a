#include "tracking/audio/LipSyncManager.h"

#include "core/settings/Settings.h"
#include "tracking/SourceAttributes.h"

namespace Vexalo::Orvena::Viza {

struct LipSyncManager::Impl
{
    bool blendWithCamera = false;
    bool enabled = false;
    QByteArray inputDeviceId;
    float scale = 1.0f;
    float threshold = 0.01f;
    int offDelayMSecs = 300;
    QList<float> vowelScales{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    QAudioFormat format = [] {
        QAudioFormat f;
        f.setSampleFormat(QAudioFormat::Float);
        f.setChannelCount(1);
        f.setSampleRate(48000);
        return f;
    }();
};

LipSyncManager::LipSyncManager(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    // The mouth values are tracking attributes, so models take them into their buffers and
    // live settings can connect them; an id registered already keeps its first record.
    struct Row
    {
        const char* id;
        float min;
    };
    static const Row rows[] = {
        {"LipSyncVolume", 0.0f},  {"LipSyncMouthOpen", 0.0f}, {"LipSyncMouthSpread", -1.0f},
        {"LipSyncMouthA", 0.0f},  {"LipSyncMouthI", 0.0f},    {"LipSyncMouthU", 0.0f},
        {"LipSyncMouthE", 0.0f},  {"LipSyncMouthO", 0.0f},
    };
    for (const Row& row : rows)
        Framework::SourceAttributes::append(
            {QString::fromLatin1(row.id), QStringLiteral("LipSync"), QStringLiteral("Mouth"), 1.0f, row.min, 0.0f, false});
}

LipSyncManager::~LipSyncManager() = default;

bool LipSyncManager::blendWithCamera() const
{
    return d->blendWithCamera;
}

void LipSyncManager::setBlendWithCamera(bool on)
{
    if (d->blendWithCamera == on)
        return;
    d->blendWithCamera = on;
    emit blendWithCameraChanged(on);
}

bool LipSyncManager::isLipSyncEnabled() const
{
    return d->enabled;
}

void LipSyncManager::setLipSyncEnabled(bool on)
{
    if (d->enabled == on)
        return;
    d->enabled = on;
    emit lipSyncEnabledChanged(on);
}

QByteArray LipSyncManager::inputDeviceId() const
{
    return d->inputDeviceId;
}

void LipSyncManager::setInputDeviceId(const QByteArray& id)
{
    if (d->inputDeviceId == id)
        return;
    d->inputDeviceId = id;
    emit inputDeviceIdChanged(id);
}

float LipSyncManager::scale() const
{
    return d->scale;
}

void LipSyncManager::setScale(float scale)
{
    if (d->scale == scale)
        return;
    d->scale = scale;
    emit scaleChanged(scale);
}

float LipSyncManager::threshold() const
{
    return d->threshold;
}

void LipSyncManager::setThreshold(float threshold)
{
    if (d->threshold == threshold)
        return;
    d->threshold = threshold;
    emit thresholdChanged(threshold);
}

int LipSyncManager::offDelayMSecs() const
{
    return d->offDelayMSecs;
}

void LipSyncManager::setOffDelayMSecs(int msecs)
{
    if (d->offDelayMSecs == msecs)
        return;
    d->offDelayMSecs = msecs;
    emit offDelayMSecsChanged(msecs);
}

QList<float> LipSyncManager::vowelScales() const
{
    return d->vowelScales;
}

void LipSyncManager::setVowelScales(const QList<float>& scales)
{
    if (scales.size() != 5 || d->vowelScales == scales)
        return;
    d->vowelScales = scales;
    emit vowelScalesChanged();
}

float LipSyncManager::volumePreview() const
{
    return 0.0f;
}

QAudioFormat LipSyncManager::audioFormat() const
{
    return d->format;
}

void bindLipSyncManager(Settings* settings, LipSyncManager* lipSync)
{
    if (!settings || !lipSync)
        return;
    QObject::connect(lipSync, &LipSyncManager::lipSyncEnabledChanged, settings, &Settings::mirrorLipSyncEnabled);
    QObject::connect(lipSync, &LipSyncManager::inputDeviceIdChanged, settings, &Settings::mirrorLipSyncDeviceId);
    QObject::connect(lipSync, &LipSyncManager::scaleChanged, settings, &Settings::mirrorLipSyncScale);
    QObject::connect(lipSync, &LipSyncManager::thresholdChanged, settings, &Settings::mirrorLipSyncThreshold);
    QObject::connect(lipSync, &LipSyncManager::offDelayMSecsChanged, settings, &Settings::mirrorLipSyncOffDelayMSecs);
    QObject::connect(lipSync, &LipSyncManager::blendWithCameraChanged, settings,
                     &Settings::mirrorLipSyncBlendWithCamera);
    QObject::connect(lipSync, &LipSyncManager::vowelScalesChanged, settings, [settings, lipSync] {
        const QList<float> scales = lipSync->vowelScales();
        if (scales.size() != 5)
            return;
        settings->mirrorLipSyncAScale(scales[0]);
        settings->mirrorLipSyncIScale(scales[1]);
        settings->mirrorLipSyncUScale(scales[2]);
        settings->mirrorLipSyncEScale(scales[3]);
        settings->mirrorLipSyncOScale(scales[4]);
    });
    lipSync->setInputDeviceId(settings->lipSyncDeviceId());
    lipSync->setScale(settings->lipSyncScale());
    lipSync->setThreshold(settings->lipSyncThreshold());
    lipSync->setOffDelayMSecs(settings->lipSyncOffDelayMSecs());
    lipSync->setBlendWithCamera(settings->lipSyncBlendWithCamera());
    lipSync->setVowelScales({settings->lipSyncAScale(), settings->lipSyncIScale(), settings->lipSyncUScale(),
                             settings->lipSyncEScale(), settings->lipSyncOScale()});
    lipSync->setLipSyncEnabled(settings->lipSyncEnabled());
}

} // namespace Vexalo::Orvena::Viza
