#pragma once
#include <functional>
#include <memory>

#include <QAudio>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

class QIODevice;

namespace Vexalo::Orvena::Audio {

// What one utterance's progress through the sink means for the speaker's two signals. An
// utterance is the span [begin, end) of the bytes the sink takes from its stream over its life;
// it has started once the sink has played past its first byte and ends once the sink has taken
// and played all of it. An idle report with bytes still to take is a buffer that ran dry (a busy
// thread fed it late), not the end. Every play that was queued ends in exactly one finished
// (unless stop ends it, silently), with one started before it.
class SpeakerPlayback
{
public:
    struct Effect
    {
        bool started = false;
        bool finished = false;
        bool error = false; // the sink failed and must be released
    };

    // slack: how far short of the end the played bytes may stay when the sound is out.
    void queued(qint64 begin, qint64 end, qint64 slack = 0);
    void stopped();
    // taken: the bytes the sink has read from its stream; played: the bytes it has played;
    // overdue: the sink has had all the bytes longer than they take to play, and still
    // reports less.
    Effect update(QAudio::State state, QAudio::Error error, qint64 taken, qint64 played, bool overdue = false);

    bool pending() const { return m_awaiting && !m_started; }
    bool awaiting() const { return m_awaiting; }
    bool started() const { return m_started; }
    qint64 begin() const { return m_begin; }
    qint64 end() const { return m_end; }

private:
    qint64 m_begin = 0;
    qint64 m_end = 0;
    qint64 m_slack = 0;
    bool m_started = false;  // started was sent for the utterance
    bool m_awaiting = false; // queued and finished not yet sent
};

// The audio output the speaker plays through: a sink in pull mode over a device. The real one
// is Qt's audio sink; tests put in their own.
class SpeakerSink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~SpeakerSink() override;

    virtual void start(QIODevice* source) = 0;
    virtual void stop() = 0;
    virtual QAudio::State state() const = 0;
    virtual QAudio::Error error() const = 0;
    // Microseconds of sound played since start.
    virtual qint64 processedUSecs() const = 0;
    virtual void setVolume(float volume) = 0;

signals:
    void stateChanged(QAudio::State state);
};

// Plays synthesized speech, one whole WAV file per utterance, through one audio sink that
// lives on from utterance to utterance. Used from the GUI thread.
class Speaker : public QObject
{
    Q_OBJECT
public:
    using Supports = std::function<bool(const QAudioFormat&)>;
    using SinkFactory = std::function<SpeakerSink*(const QAudioDevice&, const QAudioFormat&)>;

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
    // Microseconds of the last queued utterance the sink has played: at started, how long the
    // sound has been heard already, since progress is read only when the thread gets to it.
    qint64 playedUSecs() const;
    // The sinks made from now on; an empty factory makes Qt's.
    void setSinkFactory(SinkFactory factory);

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
    void checkProgress(QAudio::State state);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Audio
