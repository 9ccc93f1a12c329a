#include "online/stt/SttManager.h"

#include <algorithm>
#include <cmath>

#include <QMetaEnum>
#include <QNetworkAccessManager>

#include "core/settings/Settings.h"
#include "online/stt/SpeechLibrary.h"
#include "online/stt/SttRecognizer.h"
#include "tracking/audio/AudioConversion.h"
#include "tracking/audio/MicrophoneInput.h"

namespace Vexalo::Orvena::Viza {

namespace {
constexpr qint32 kRecognizerRate = 16000;
constexpr qint32 kWindowSamples = 1600;
} // namespace

SttManager::SttManager(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , networkManager(network)
    , microphone(new Audio::MicrophoneInput(this))
    , pitchDetector(std::make_unique<Audio::PitchDetector>(kRecognizerRate, kWindowSamples))
{
    format.setSampleFormat(QAudioFormat::Float);
    format.setChannelCount(1);
    format.setSampleRate(48000);
    connect(microphone, &Audio::MicrophoneInput::dataReady, this, &SttManager::processAudio);
}

SttManager::~SttManager() = default;

bool SttManager::hasModel() const
{
    return false;
}

bool SttManager::isSupported()
{
    // The recogniser is built in; it can run only where the speech library loads.
    return Stt::SttRecognizer::isAvailable() && Stt::Library::api() != nullptr;
}

QString SttManager::language() const
{
    return languageCode;
}

bool SttManager::isModelLoaded() const
{
    return loaded;
}

void SttManager::preload()
{
    // Only an installed model can be loaded ahead of use.
    loaded = hasModel();
}

void SttManager::releaseModel()
{
    loaded = false;
}

void SttManager::setLanguage(const QString& uiLanguageCode)
{
    languageCode = uiLanguageCode;
}

float SttManager::silenceThreshold() const
{
    return silence;
}

void SttManager::setSilenceThreshold(float threshold)
{
    // A NaN would pass the clamp and never compare equal: it is no threshold.
    if (std::isnan(threshold))
        return;
    threshold = std::clamp(threshold, 0.0f, 1.0f);
    if (threshold == silence)
        return;
    silence = threshold;
    emit silenceThresholdChanged();
}

float SttManager::inputBoost() const
{
    return boost;
}

void SttManager::setInputBoost(float value)
{
    constexpr float maxBoost = 31.62f; // 10^1.5
    if (!std::isfinite(value))
        value = 1.0f;
    value = std::clamp(value, 1.0f, maxBoost);
    if (std::abs(value - boost) <= 1e-6f * std::max(std::abs(value), std::abs(boost)))
        return;
    boost = value;
    emit inputBoostChanged();
}

SttManager::NoiseSuppression SttManager::noiseSuppression() const
{
    return suppression;
}

void SttManager::setNoiseSuppression(int level)
{
    const auto clamped = static_cast<NoiseSuppression>(std::clamp(level, 0, 2));
    if (clamped == suppression)
        return;
    suppression = clamped;
    emit noiseSuppressionChanged();
}

QString SttManager::noiseSuppressionName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<NoiseSuppression>().valueToKey(suppression));
}

void SttManager::setNoiseSuppressionName(const QString& name)
{
    bool ok = false;
    const int level = QMetaEnum::fromType<NoiseSuppression>().keyToValue(name.toLatin1().constData(), &ok);
    setNoiseSuppression(ok ? level : Standard);
}

Audio::MicrophoneInput* SttManager::microphoneInput() const
{
    return microphone;
}

QAudioFormat SttManager::captureFormat() const
{
    return format;
}

bool SttManager::openMicrophone()
{
    if (!microphone || !microphone->start(format))
        return false;
    pitchDetector->clear();
    pitch = {};
    return true;
}

void SttManager::closeMicrophone()
{
    if (microphone)
        microphone->stop();
}

Audio::PitchResult SttManager::lastPitch() const
{
    return pitch;
}

void SttManager::processAudio(const QByteArray& block)
{
    if (block.isEmpty())
        return;
    const std::vector<float> samples =
        Audio::resampleLinear(Audio::toFloatSamples(block, format), format.sampleRate(), kRecognizerRate);
    if (samples.empty())
        return;
    pitchDetector->append(samples);
    for (Audio::PitchResult window = pitchDetector->process(); window.valid; window = pitchDetector->process())
        pitch = window;
}

void bindSttManager(Settings* settings, SttManager* stt)
{
    if (!settings || !stt)
        return;
    QObject::connect(stt, &SttManager::silenceThresholdChanged, settings,
                     [settings, stt] { settings->mirrorSttSilenceThreshold(stt->silenceThreshold()); });
    stt->setSilenceThreshold(settings->sttSilenceThreshold());
    QObject::connect(stt, &SttManager::inputBoostChanged, settings,
                     [settings, stt] { settings->mirrorSttInputBoost(stt->inputBoost()); });
    stt->setInputBoost(settings->sttInputBoost());
    QObject::connect(stt, &SttManager::noiseSuppressionChanged, settings,
                     [settings, stt] { settings->mirrorSttNoiseSuppression(stt->noiseSuppressionName()); });
    stt->setNoiseSuppressionName(settings->sttNoiseSuppression());
}

} // namespace Vexalo::Orvena::Viza
