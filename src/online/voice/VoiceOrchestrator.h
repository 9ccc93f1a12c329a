#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QString>

#include "online/voice/PhonemeEvent.h"

namespace Vexalo::Orvena::Audio {
class Speaker;
}

namespace Vexalo::Orvena::Viza {

// The synthesizer's audio query, as far as the mouth timeline needs it; lengths in seconds.
struct AudioQueryMora
{
    QString consonant; // empty when the mora has none
    double consonantLength = 0;
    QString vowel;
    double vowelLength = 0;
};

struct AudioQueryPhrase
{
    QList<AudioQueryMora> moras;
    bool hasPauseMora = false;
    AudioQueryMora pauseMora;
};

struct AudioQuery
{
    double speedScale = 1;
    double prePhonemeLength = 0;
    double postPhonemeLength = 0;
    QList<AudioQueryPhrase> accentPhrases;
};

// Plays synthesized utterances one after the other through its speaker and tells when each
// starts and ends, with the utterance's phoneme timeline for the mouth.
class VoiceOrchestrator : public QObject
{
    Q_OBJECT
public:
    explicit VoiceOrchestrator(QObject* parent = nullptr);
    ~VoiceOrchestrator() override;

    // Queues one utterance (a whole WAV file and its timeline) and plays it when its turn comes.
    void enqueue(const QByteArray& wav, const QList<PhonemeEvent>& timeline);
    // Once the synthesizer has started: opens the output ahead of the first utterance.
    void synthesizerInitialized();
    void setVolume(double volume);
    double volume() const;
    // Empty: the system's default output.
    QString outputDeviceId() const;
    void setOutputDeviceId(const QString& id);
    Audio::Speaker* speaker() const;

    // The mouth timeline of a query: it spans the same time as the WAV made from it.
    static QList<PhonemeEvent> buildTimeline(const AudioQuery& query);

signals:
    void speechStarted(const QList<Vexalo::Orvena::Viza::PhonemeEvent>& timeline);
    void speechFinished();

private:
    struct Utterance
    {
        QByteArray wav;
        QList<PhonemeEvent> timeline;
    };
    void playNext();
    void applyOutputDevice();

    Audio::Speaker* m_speaker;
    QQueue<Utterance> m_queue;
    QList<PhonemeEvent> m_current;
    QString m_outputDeviceId;
    bool m_warmedUp = false;
};

} // namespace Vexalo::Orvena::Viza
