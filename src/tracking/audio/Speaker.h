#pragma once
#include <functional>
#include <memory>

#include <QAudio>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

namespace Vexalo::Orvena::Audio {

// What one utterance's sink reports means for the speaker's two signals. Every play that was
// queued ends in exactly one finished (unless stop ends it, silently), with started before it
// when the sink became active — whatever order the sink reports idle, stopped and active in.
class SpeakerPlayback
{
public:
    struct Effect
    {
        bool started = false;
        bool finished = false;
        bool error = false; // the sink failed and must be released
    };

    // A new utterance went into the sink; sinkActive says whether the sink already runs.
    void queued(bool sinkActive);
    void stopped();
    Effect onState(QAudio::State state, QAudio::Error error);

    bool pending() const { return m_pending; }
    bool awaiting() const { return m_awaiting; }

private:
    bool m_pending = false;  // queued, and the sink has not reported since
    bool m_started = false;  // started was sent for the sound in the sink
    bool m_awaiting = false; // queued and finished not yet sent
};

// Plays synthesized speech, one whole WAV file per utterance, through one audio sink that
// lives on from utterance to utterance. Used from the GUI thread.
class Speaker : public QObject
{
    Q_OBJECT
public:
    using Supports = std::function<bool(const QAudioFormat&)>;

    explicit Speaker(QObject* parent = nullptr);
    ~Speaker() override;

    bool play(const QByteArray& wav);
    void stop();
    void warmup();
    void setVolume(double volume);
    double volume() const;
    QAudioDevice device() const;
    void setDevice(const QAudioDevice& device);
    bool isPlaying() const;
    bool isBusy() const;

    // Fits a refused format to the device: only 24 kHz mono 16-bit speech is adapted (to 48 kHz
    // mono, 48 kHz stereo or 24 kHz stereo, in that order). The format and the PCM are replaced
    // on success.
    static bool adaptFormat(const Supports& supports, QAudioFormat& format, QByteArray& pcm);

signals:
    void deviceChanged();
    void started();
    void finished();

private:
    void onSinkStateChanged(QAudio::State state);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Audio
