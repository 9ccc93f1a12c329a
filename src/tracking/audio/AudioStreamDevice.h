#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QMutex>

namespace Vexalo::Orvena::Audio {

// One block of PCM bytes for an audio sink in pull mode: read-only and sequential. Its end
// reads as 0 bytes (never -1), so the sink goes idle instead of stopping with an error. The sink
// may read it on a thread of its own while its owner gives it the next bytes.
class AudioStreamDevice : public QIODevice
{
    Q_OBJECT
public:
    AudioStreamDevice();
    ~AudioStreamDevice() override;

    bool isSequential() const override;
    qint64 bytesAvailable() const override;

    // The next bytes to give; what was not read of the earlier ones is dropped.
    void setData(const QByteArray& bytes);
    void clear();
    // Every byte read from the device since it was made.
    qint64 taken() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    mutable QMutex m_lock;
    QByteArray m_data;
    qint64 m_position = 0;
    qint64 m_taken = 0;
};

} // namespace Vexalo::Orvena::Audio
