#include "output/PipeManager.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace Vexalo::Orvena::Viza {

namespace {

// A reader that takes no byte of a record for this long is taken as gone.
constexpr int kStallMs = 5000;
// The size field of a record is 32 bits wide.
constexpr qint64 kMaxRecordPixels = qint64(1) << 31;

bool kernelPeerUser(int fd, uid_t& user)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    user = credentials.uid;
    return true;
}

PipeManager::PeerUser& peerUser()
{
    static PipeManager::PeerUser peer = kernelPeerUser;
    return peer;
}

// A folder for the sockets that is ours alone: a real folder (no link), owned by this user and
// closed to everyone else.
bool ownPrivateFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info
    {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    if ((info.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

void storeLittleEndian(uchar* out, qint32 value)
{
    const auto bits = static_cast<quint32>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = uchar(bits >> (8 * i));
}

} // namespace

void PipeManager::setPeerUserForTesting(PeerUser peer)
{
    peerUser() = peer ? std::move(peer) : PeerUser(kernelPeerUser);
}

QString PipeManager::socketFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() ? QFile::decodeName(runtime) + QStringLiteral("/orvenaVIZA")
                                              : QDir::tempPath() + QStringLiteral("/orvenaVIZA-%1").arg(::getuid());
    if (!ownPrivateFolder(QFile::encodeName(folder)))
        return {};
    return folder;
}

QString PipeManager::socketPath(qint64 sceneId)
{
    if (sceneId < 0)
        return {};
    const QString folder = socketFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QString::number(sceneId);
}

PipeManager::PipeManager(qint64 sceneId, QObject* parent)
    : QThread(parent),
      id(sceneId)
{
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    listenFd = createPipe();
    if (listenFd < 0 || wakeFd < 0) {
        qWarning().noquote() << QStringLiteral("Couldn't create NamedPipe(%1).").arg(id);
        return;
    }
    qDebug().noquote() << QStringLiteral("Created NamedPipe(%1) successfully.").arg(id);
    start(QThread::currentThread()->priority());
}

PipeManager::~PipeManager()
{
    stopping = true;
    if (wakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
    }
    slotReady.notify_all();
    wait();
    if (clientFd >= 0)
        ::close(clientFd);
    closePipe();
    if (wakeFd >= 0)
        ::close(wakeFd);
}

qint64 PipeManager::sceneId() const
{
    return id;
}

int PipeManager::createPipe()
{
    if (id < 0) {
        qWarning() << "SceneId is invalid.";
        return -1;
    }
    const QString path = socketPath(id);
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(encoded.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // A socket left by a run that ended without cleaning up is ours to replace; anything else
    // at that name is not.
    struct stat info
    {};
    if (::lstat(encoded.constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode) || info.st_uid != ::getuid() || ::unlink(encoded.constData()) != 0) {
            ::close(fd);
            return -1;
        }
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(encoded.constData(), 0600) != 0 || ::listen(fd, 1) != 0) {
        ::close(fd);
        ::unlink(encoded.constData());
        return -1;
    }
    boundPath = path;
    return fd;
}

void PipeManager::closePipe()
{
    if (listenFd >= 0)
        ::close(listenFd);
    listenFd = -1;
    if (!boundPath.isEmpty())
        ::unlink(QFile::encodeName(boundPath).constData());
    boundPath.clear();
}

bool PipeManager::canWrite() const
{
    return connected;
}

void PipeManager::setFrameRate(int framesPerSecond)
{
    frameRate = std::clamp(framesPerSecond, 1, 1000);
}

void PipeManager::withdraw()
{
    if (withdrawn)
        return;
    {
        const std::lock_guard lock(slotLock);
        withdrawn = true;
        pending = QImage();
    }
    slotReady.notify_one();
}

qint64 PipeManager::recordsWritten() const
{
    return written;
}

bool PipeManager::waitsForPicture() const
{
    return waiting;
}

bool PipeManager::tooLarge(int width, int height)
{
    if (qint64(width) * height * 4 < kMaxRecordPixels)
        return false;
    if (!warnedTooLarge.exchange(true))
        qWarning() << "A picture of" << width << "x" << height
                   << "is too large for the OBS plug-in's records; skipped.";
    return true;
}

void PipeManager::sendImage(QImage image)
{
    if (!connected || image.isNull())
        return;
    if (tooLarge(image.width(), image.height()))
        return;
    // The caller's picture is kept as given: the writer thread converts it, not the window's.
    {
        const std::lock_guard lock(slotLock);
        pending = std::move(image);
        withdrawn = false;
    }
    slotReady.notify_one();
}

void PipeManager::writeFrame(const uchar* pixels, int width, int height)
{
    if (!connected || !pixels || width <= 0 || height <= 0)
        return;
    if (tooLarge(width, height))
        return;
    sendImage(QImage(pixels, width, height, width * 4, QImage::Format_ARGB32_Premultiplied).copy());
}

void PipeManager::run()
{
    while (!stopping && listenFd >= 0) {
        if (!waitForClient())
            return;
        connected = true;
        const bool gone = !serveClient();
        connected = false;
        ::close(clientFd);
        clientFd = -1;
        {
            const std::lock_guard lock(slotLock);
            pending = QImage();
        }
        if (stopping || !gone)
            return;
        qDebug().noquote() << QStringLiteral("Couldn't write NamedPipe(%1).").arg(id);
        listenFd = createPipe();
        if (listenFd < 0) {
            qWarning().noquote() << QStringLiteral("Couldn't create NamedPipe(%1).").arg(id);
            return;
        }
        qDebug().noquote() << QStringLiteral("Created NamedPipe(%1) successfully.").arg(id);
    }
}

bool PipeManager::waitForClient()
{
    while (!stopping) {
        pollfd waits[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            qWarning().noquote() << QStringLiteral("Couldn't connect to NamedPipe(%1).").arg(id);
            closePipe();
            return false;
        }
        if (stopping)
            return false;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            continue;
        uid_t user = 0;
        if (!peerUser()(fd, user) || user != ::getuid()) {
            qWarning().noquote() << QStringLiteral("NamedPipe(%1): a reader of another user was refused.").arg(id);
            ::close(fd);
            continue;
        }
        clientFd = fd;
        // One reader at a time: while this one reads, nobody else can connect.
        closePipe();
        return true;
    }
    return false;
}

bool PipeManager::serveClient()
{
    using Clock = std::chrono::steady_clock;
    // The picture of the records, converted once however often it goes again.
    QImage held;
    Clock::time_point due = Clock::now();
    while (!stopping) {
        {
            std::unique_lock lock(slotLock);
            // Nothing to show before the first picture; after it a record at every frame time.
            if (withdrawn)
                held = QImage();
            const bool first = held.isNull();
            if (first) {
                waiting = true;
                slotReady.wait(lock, [this] { return stopping || !pending.isNull(); });
                waiting = false;
            } else {
                slotReady.wait_until(lock, due, [this] { return stopping || withdrawn; });
            }
            if (stopping)
                return true;
            if (withdrawn)
                continue;
            if (first)
                due = Clock::now();
            if (!pending.isNull())
                held = std::exchange(pending, QImage());
        }
        if (held.format() != QImage::Format_ARGB32_Premultiplied)
            held = held.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        uchar header[8];
        storeLittleEndian(header, held.width());
        storeLittleEndian(header + 4, held.height());
        const std::size_t rowBytes = std::size_t(held.width()) * 4;
        if (!writeAll(header, sizeof header))
            return false;
        if (std::size_t(held.bytesPerLine()) == rowBytes) {
            if (!writeAll(held.constBits(), rowBytes * std::size_t(held.height())))
                return false;
        } else {
            for (int y = 0; y < held.height(); ++y)
                if (!writeAll(held.constScanLine(y), rowBytes))
                    return false;
        }
        ++written;
        // The next frame time; a reader that was slow does not get the missed ones in a burst.
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frameRate));
        const Clock::time_point now = Clock::now();
        due = std::max(due + period, now);
    }
    return true;
}

bool PipeManager::writeAll(const uchar* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::send(clientFd, bytes + done, size - done, MSG_NOSIGNAL);
        if (written > 0) {
            done += std::size_t(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd waits[2] = {{clientFd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
            const int ready = ::poll(waits, 2, kStallMs);
            if (ready == 0) {
                qWarning().noquote() << QStringLiteral(
                                            "NamedPipe(%1): the reader took nothing for %2 s and was dropped.")
                                            .arg(id)
                                            .arg(kStallMs / 1000);
                return false;
            }
            if (stopping || (ready < 0 && errno != EINTR))
                return false;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace Vexalo::Orvena::Viza
