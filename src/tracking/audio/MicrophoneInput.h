#pragma once
#include <memory>

#include <QAudio>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

namespace Vexalo::Orvena::Audio {

// Captures one input device in push mode into a reused buffer (40 ms of audio) and hands each
// drained block out as dataReady. Changing the device does not restart a running capture.
class MicrophoneInput : public QObject
{
    Q_OBJECT
public:
    explicit MicrophoneInput(QObject* parent = nullptr);
    ~MicrophoneInput() override;

    QAudioDevice device() const;
    void setDevice(const QAudioDevice& device);
    // The format of the last start, kept when that start failed.
    QAudioFormat format() const;

    bool start(const QAudioFormat& format);
    void stop();
    bool isRunning() const;
    // The running source's error state; NoError when none runs.
    QAudio::Error error() const;

    // Empties the capture buffer into one dataReady block; the buffer's readyRead calls it.
    void drain();

signals:
    void deviceChanged();
    void dataReady(const QByteArray& data);
    // The back-end stopped a running capture with an error (for instance the device went
    // away); the input is stopped when this is emitted.
    void errorOccurred(QAudio::Error error);

private:
    void watchSource();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Audio
