#pragma once
#include <QImage>
#include <QString>
#include <QThread>

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace Vexalo::Orvena::Viza {

// The picture stream of one scene window to the streaming program's plug-in: a local socket
// named after the scene id in a folder only this user can enter, one reader at a time. Every
// picture is one record: width and height as little-endian 32-bit integers, then the rows of
// premultiplied ARGB32 pixels, top to bottom, without padding.
//
// The thread waits for the reader and writes the records, so the window never waits for it.
// Records go at the output's frame rate, evenly, each of the latest picture handed over: the
// same one again while the window draws none, and a picture replaced by a newer one before its
// record was due is never written. A reader that takes nothing for five seconds is dropped.
// Records stay whole; a new reader's stream starts at a record's start.
class PipeManager : public QThread
{
    Q_OBJECT
public:
    explicit PipeManager(qint64 sceneId, QObject* parent = nullptr);
    ~PipeManager() override;

    qint64 sceneId() const;
    // Hands a picture of any format to the reader, converted on the writer's thread; skipped at
    // once while none is connected.
    void sendImage(QImage image);
    // The same for pixels of that size (rows of width x 4 bytes), copied first.
    void writeFrame(const uchar* pixels, int width, int height);
    // Whether a reader is connected.
    bool canWrite() const;
    // Records a second; 30 until set, at least 1.
    void setFrameRate(int framesPerSecond);
    // The window hands no more pictures (its link was switched off): the records stop until the
    // next picture instead of repeating the last one.
    void withdraw();
    // What the writer has done, for tests: the records written whole so far, and whether it waits
    // for a picture (before the first one and after a withdrawal), writing nothing until one comes.
    qint64 recordsWritten() const;
    bool waitsForPicture() const;

    // Where the socket of a scene is; empty for a negative id.
    static QString socketPath(qint64 sceneId);
    // The private folder of the sockets, made when missing; empty when it is not ours alone.
    static QString socketFolder();

    // Who the peer of a connection is; tests pretend to be another user.
    using PeerUser = std::function<bool(int fd, uid_t& user)>;
    static void setPeerUserForTesting(PeerUser peer);

protected:
    void run() override;

private:
    int createPipe();
    void closePipe();
    bool waitForClient();
    bool serveClient();
    bool writeAll(const uchar* bytes, std::size_t size);
    // Records carry their size in 32 bits: a larger picture is skipped, with one warning.
    bool tooLarge(int width, int height);

    const qint64 id;
    int listenFd = -1;
    int clientFd = -1;
    int wakeFd = -1;
    QString boundPath;
    std::atomic<bool> connected{false};
    std::atomic<bool> stopping{false};
    std::atomic<bool> warnedTooLarge{false};
    std::atomic<int> frameRate{30};
    std::atomic<bool> withdrawn{false};
    std::atomic<qint64> written{0};
    std::atomic<bool> waiting{false};

    std::mutex slotLock;
    std::condition_variable slotReady;
    QImage pending;
};

} // namespace Vexalo::Orvena::Viza
