#pragma once
#include <algorithm>

#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>

#include "tracking/audio/Speaker.h"

namespace SpeakerTest {

// A speaker's sink that the test drives: what it takes from its stream, what it has played and
// the states it reports, as a sink whose thread feeds it late reports them.
class ScriptedSink : public Vexalo::Orvena::Audio::SpeakerSink
{
public:
    explicit ScriptedSink(const QAudioFormat& format)
        : format(format)
    {
    }
    void start(QIODevice* stream) override
    {
        source = stream;
        report(QAudio::IdleState);
    }
    void stop() override { report(QAudio::StoppedState); }
    QAudio::State state() const override { return current; }
    QAudio::Error error() const override { return QAudio::NoError; }
    qint64 processedUSecs() const override { return format.durationForBytes(qint32(played)); }
    void setVolume(float) override {}

    // Takes up to n bytes from the stream, as a sink fills its buffer.
    void take(qint64 n)
    {
        const QByteArray bytes = source->read(n);
        taken += bytes;
        if (!bytes.isEmpty())
            report(QAudio::ActiveState);
    }
    // Plays what it holds up to n bytes in all.
    void playTo(qint64 n) { played = std::min<qint64>(n, taken.size()); }
    void report(QAudio::State state)
    {
        if (state == current)
            return;
        current = state;
        emit stateChanged(state);
    }

    QAudioFormat format;
    QIODevice* source = nullptr;
    QAudio::State current = QAudio::StoppedState;
    QByteArray taken;
    qint64 played = 0;
};

} // namespace SpeakerTest
