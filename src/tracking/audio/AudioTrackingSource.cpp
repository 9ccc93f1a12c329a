#include "tracking/audio/AudioTrackingSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QCoreApplication>
#include <QDebug>
#include <QMediaDevices>
#include <QPointer>

#include "tracking/audio/AudioConversion.h"
#include "tracking/audio/MicrophoneInput.h"
#include "tracking/audio/PitchDetector.h"
#include "tracking/audio/VoiceAnalysis.h"

namespace Vexalo::Orvena::Viza {

namespace {

constexpr qint32 kWindowSamples = 2048;

QString startFailedText()
{
    return QCoreApplication::translate("Vexalo::Orvena::Viza::AudioTrackingSource",
                                       "音声トラッキングを開始できませんでした");
}

// Float samples of a converted block; the bytes are copied out, since a byte array promises no
// float alignment.
void floatsOf(const QByteArray& bytes, std::vector<float>& out)
{
    out.resize(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(out.data(), bytes.constData(), out.size() * sizeof(float));
}

} // namespace

struct AudioTrackingSource::Impl
{
    std::unique_ptr<Audio::MicrophoneInput> microphone = std::make_unique<Audio::MicrophoneInput>();
    std::unique_ptr<Audio::PitchDetector> pitchDetector;
    QAudioFormat format;
    QByteArray deviceId;
    bool running = false;
    bool isStereo = false;
    VoicePitchNod nod;
    SpeechPauseBlinker blinker;
    VoiceActivityMeter activity;
    StereoYawEstimator yaw;
    std::vector<float> left;
    std::vector<float> right;
};

AudioTrackingSource::AudioTrackingSource(QObject* parent)
    : AbstractTrackingSource(parent)
    , d(std::make_unique<Impl>())
{
    connect(d->microphone.get(), &Audio::MicrophoneInput::dataReady, this, &AudioTrackingSource::processBlock);
}

AudioTrackingSource::~AudioTrackingSource()
{
    stop();
}

AbstractTrackingSource::Type AudioTrackingSource::type() const
{
    return Audio;
}

bool AudioTrackingSource::setDevice(const QByteArray& id)
{
    // A capture the back-end ended (the device went away) is no running device: choosing it
    // again must start it anew.
    if (id == d->deviceId && d->running && d->microphone->isRunning())
        return true;
    stop();
    if (id.isEmpty()) {
        d->deviceId.clear();
        return false;
    }
    QAudioDevice device;
    for (const QAudioDevice& input : QMediaDevices::audioInputs()) {
        if (input.id() == id) {
            device = input;
            break;
        }
    }
    if (device.isNull()) {
        qWarning() << "AudioTrackingSource: input device not found:" << id;
        emit errorOccurred(startFailedText());
        return false;
    }
    if (!start(device)) {
        emit errorOccurred(startFailedText());
        return false;
    }
    d->deviceId = id;
    return true;
}

bool AudioTrackingSource::start(const QAudioDevice& device)
{
    qInfo() << "AudioTrackingSource start:" << device.description();
    d->microphone->setDevice(device);
    d->format = device.preferredFormat();
    if (d->format.sampleRate() <= 0 || d->format.channelCount() <= 0
        || d->format.sampleFormat() == QAudioFormat::Unknown) {
        qWarning() << "AudioTrackingSource: invalid format from device" << device.description();
        return false;
    }
    QAudioFormat candidate = d->format;
    candidate.setChannelConfig(QAudioFormat::ChannelConfigUnknown);
    candidate.setChannelCount(std::max(std::min(device.maximumChannelCount(), 2), device.minimumChannelCount()));
    if (device.isFormatSupported(candidate))
        d->format = candidate;
    d->isStereo = d->format.channelCount() > 1;
    qInfo() << "AudioTrackingSource format channels:" << d->format.channelCount() << "isStereo:" << d->isStereo;
    if (!d->microphone->start(d->format)) {
        qWarning() << "AudioTrackingSource: failed to start microphone";
        return false;
    }
    d->pitchDetector = std::make_unique<Audio::PitchDetector>(d->format.sampleRate(), kWindowSamples);
    d->running = true;
    return true;
}

void AudioTrackingSource::stop()
{
    if (!d->running)
        return;
    qInfo() << "AudioTrackingSource stop";
    d->running = false;
    d->microphone->stop();
    d->pitchDetector.reset();
    d->nod.reset();
    d->blinker.reset();
    d->activity.reset();
    d->yaw.reset();
}

QByteArray AudioTrackingSource::deviceId() const
{
    return d->deviceId;
}

float AudioTrackingSource::voiceActivity() const
{
    return d->activity.activity();
}

bool AudioTrackingSource::isRunning() const
{
    return d->running;
}

bool AudioTrackingSource::isStereo() const
{
    return d->isStereo;
}

Audio::MicrophoneInput* AudioTrackingSource::microphoneInput() const
{
    return d->microphone.get();
}

void AudioTrackingSource::processBlock(const QByteArray& block)
{
    if (!d->running || !d->pitchDetector)
        return;
    const QByteArray mono = Audio::convertToFormat(block, d->format);
    if (mono.isEmpty())
        return;
    floatsOf(mono, d->left);
    d->pitchDetector->append(d->left);

    SpeechPauseBlinker::Decision blink;
    for (Audio::PitchResult window = d->pitchDetector->process(); window.valid; window = d->pitchDetector->process()) {
        // A sample that is no number makes the window's level none either; such a window says
        // nothing about the voice.
        if (!std::isfinite(window.rms) || !std::isfinite(window.frequencyHz) || !std::isfinite(window.aperiodicity))
            continue;
        d->nod.update(normalizedPitch(window.frequencyHz), 1.0f - window.aperiodicity, window.rms);
        const SpeechPauseBlinker::Decision decision = d->blinker.update(d->nod.voiced());
        if (decision.blink)
            blink = decision;
        d->activity.update(d->nod.voiced());
    }

    float yaw = 0.0f;
    if (d->isStereo) {
        const QByteArray second = Audio::extractChannel(block, d->format, 1);
        floatsOf(second, d->right);
        if (!d->left.empty() && d->left.size() == d->right.size()) {
            const float difference = levelDifferenceDb(d->left, d->right);
            yaw = d->nod.voiced() ? d->yaw.update(difference) : d->yaw.yaw();
        }
    }
    const float pitch = d->nod.output();

    // A receiver of these signals may stop or delete this source.
    const QPointer<AudioTrackingSource> alive(this);
    if (blink.blink) {
        emit blinkRequested(blink.doubleBlink);
        if (!alive)
            return;
        emit sentenceBreakDetected();
        if (!alive || !d->running)
            return;
    }
    Framework::SourceParameters values;
    values.reserve(5);
    values.insert(QStringLiteral("FaceFound"), 1.0f);
    values.insert(QStringLiteral("Pitch"), pitch);
    values.insert(QStringLiteral("EyeLookY"), std::clamp(-0.03f * pitch, -1.0f, 1.0f));
    values.insert(QStringLiteral("Yaw"), yaw);
    values.insert(QStringLiteral("EyeLookX"), std::clamp(-0.03f * yaw, -1.0f, 1.0f));
    emit parametersChanged(values);
}

} // namespace Vexalo::Orvena::Viza
