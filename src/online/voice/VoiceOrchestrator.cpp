#include "online/voice/VoiceOrchestrator.h"

#include <QDebug>
#include <QMediaDevices>

#include "tracking/audio/Speaker.h"

namespace Vexalo::Orvena::Viza {

VoiceOrchestrator::VoiceOrchestrator(QObject* parent)
    : QObject(parent)
    , m_speaker(new Audio::Speaker(this))
{
    m_speaker->setVolume(0.5);
    connect(m_speaker, &Audio::Speaker::started, this, [this] { emit speechStarted(m_current); });
    connect(m_speaker, &Audio::Speaker::finished, this, [this] {
        emit speechFinished();
        playNext();
    });
}

VoiceOrchestrator::~VoiceOrchestrator() = default;

void VoiceOrchestrator::enqueue(const QByteArray& wav, const QList<PhonemeEvent>& timeline)
{
    m_queue.enqueue({wav, timeline});
    playNext();
}

void VoiceOrchestrator::playNext()
{
    while (!m_queue.isEmpty() && !m_speaker->isBusy()) {
        Utterance next = m_queue.dequeue();
        m_current = next.timeline;
        applyOutputDevice();
        if (m_speaker->play(next.wav))
            return;
        qWarning().noquote() << "[voice] 再生に失敗しました。次の音声へ進みます";
    }
}

void VoiceOrchestrator::applyOutputDevice()
{
    QAudioDevice chosen;
    if (!m_outputDeviceId.isEmpty()) {
        for (const QAudioDevice& device : QMediaDevices::audioOutputs()) {
            if (QString::fromUtf8(device.id()) == m_outputDeviceId) {
                chosen = device;
                break;
            }
        }
    }
    if (chosen != m_speaker->device())
        m_speaker->setDevice(chosen);
}

void VoiceOrchestrator::synthesizerInitialized()
{
    if (m_warmedUp)
        return;
    m_warmedUp = true;
    applyOutputDevice();
    m_speaker->warmup();
}

void VoiceOrchestrator::setVolume(double volume)
{
    m_speaker->setVolume(volume);
}

double VoiceOrchestrator::volume() const
{
    return m_speaker->volume();
}

QString VoiceOrchestrator::outputDeviceId() const
{
    return m_outputDeviceId;
}

void VoiceOrchestrator::setOutputDeviceId(const QString& id)
{
    m_outputDeviceId = id;
}

Audio::Speaker* VoiceOrchestrator::speaker() const
{
    return m_speaker;
}

QList<PhonemeEvent> VoiceOrchestrator::buildTimeline(const AudioQuery& query)
{
    const double speed = std::max(query.speedScale, 0.01);
    auto viseme = [](const QString& vowel) {
        if (vowel == QLatin1String("a") || vowel == QLatin1String("A"))
            return QStringLiteral("aa");
        if (vowel == QLatin1String("i") || vowel == QLatin1String("I"))
            return QStringLiteral("ih");
        if (vowel == QLatin1String("u") || vowel == QLatin1String("U"))
            return QStringLiteral("ou");
        if (vowel == QLatin1String("e") || vowel == QLatin1String("E"))
            return QStringLiteral("E");
        if (vowel == QLatin1String("o") || vowel == QLatin1String("O"))
            return QStringLiteral("oh");
        return QStringLiteral("sil");
    };
    auto length = [](const AudioQueryMora& mora) {
        const double consonant = mora.consonant.isEmpty() ? 0.0 : mora.consonantLength;
        return std::max(consonant + mora.vowelLength, 0.0);
    };
    QList<PhonemeEvent> timeline;
    if (query.prePhonemeLength > 0)
        timeline.append({QStringLiteral("sil"), query.prePhonemeLength / speed});
    for (const AudioQueryPhrase& phrase : query.accentPhrases) {
        for (const AudioQueryMora& mora : phrase.moras)
            timeline.append({viseme(mora.vowel), length(mora) / speed});
        if (phrase.hasPauseMora)
            timeline.append({QStringLiteral("sil"), length(phrase.pauseMora) / speed});
    }
    if (query.postPhonemeLength > 0)
        timeline.append({QStringLiteral("sil"), query.postPhonemeLength / speed});
    return timeline;
}

} // namespace Vexalo::Orvena::Viza
