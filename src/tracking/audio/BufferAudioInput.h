#pragma once
#include <memory>

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

namespace Vexalo::Orvena::Audio {

// Audio that comes from no device, paced out like a capture: bytes fed while started leave
// in 10 ms chunks on a 10 ms timer, and a backlog above 200 ms leaves at once in one block.
class BufferAudioInput : public QObject
{
    Q_OBJECT
public:
    explicit BufferAudioInput(QObject* parent = nullptr);
    ~BufferAudioInput() override;

    bool start(const QAudioFormat& format);
    void stop();
    bool isRunning() const;
    QAudioFormat format() const;
    qsizetype pendingBytes() const;

    // One step of the pacing timer; the timer calls it every 10 ms.
    void pace();

public slots:
    // Bytes fed while stopped are dropped at once, so a feeder that keeps going after a stop
    // cannot grow the backlog without bound.
    void feed(const QByteArray& data);

signals:
    void dataReady(const QByteArray& data);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Audio
