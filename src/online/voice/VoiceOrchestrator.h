#pragma once
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "online/voice/PhonemeEvent.h"

namespace Vexalo::Orvena::Audio {
class Speaker;
}

namespace Vexalo::Orvena::Voicevox {
class Synthesizer;
}

namespace Vexalo::Orvena::Viza {

// Speaks a streamed reply while it arrives: complete sentences are cut off the text received,
// cleaned of Markdown marks, synthesised (sound and mouth timeline under one request id) and
// played strictly in reply order on the chosen output. Each sound's start and end are
// announced with its timeline, for the mouth: at the start, what is still to be heard of it,
// since the start may be seen late. Used on the GUI thread.
class VoiceOrchestrator : public QObject
{
    Q_OBJECT
public:
    explicit VoiceOrchestrator(QObject* parent = nullptr);
    ~VoiceOrchestrator() override;

    // A piece of the reply; what does not end a sentence yet waits for more.
    void speak(const QString& text);
    // The reply is complete: what waits is spoken too.
    void flush();
    // Drops what waits and what is being synthesised, and silences the sound that plays (its
    // speech ends at once).
    void stop();
    // Opens the engine on the installed voice data, once per run: a failed attempt is final.
    bool ensureInitialized();
    static bool isAvailable();

    std::optional<int> styleId() const;
    void setStyleId(int id);
    // 0.5..2; a value that is no finite number is ignored.
    float speedScale() const;
    void setSpeedScale(float scale);
    float speed() const { return speedScale(); }
    void setSpeed(float scale) { setSpeedScale(scale); }
    // 0..1.
    float volume() const;
    void setVolume(float volume);
    // Empty: the system's default output.
    QString outputDeviceId() const;
    void setOutputDeviceId(const QString& id);
    QVariantList voiceStyles() const;

    Audio::Speaker* speaker() const;
    Voicevox::Synthesizer* synthesizer() const;

    // Sentences, lines and clauses cut off the front of the text; the unfinished rest stays.
    static QStringList splitSegments(QString& pendingText);
    // A segment as it is spoken: no list marker, emphasis asterisks or control characters.
    static QString cleanSegment(const QString& segment);
    // A cleaned segment in pieces spoken one after another, each at most a few sentences long
    // (200 characters), cut after a pause or space where there is one.
    static QStringList splitLong(const QString& segment);

signals:
    void speechStarted(const QList<Vexalo::Orvena::Viza::PhonemeEvent>& timeline);
    void speechFinished();
    void voiceStylesChanged();
    void outputDeviceIdChanged();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
