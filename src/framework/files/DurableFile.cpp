#include "framework/files/DurableFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace Vexalo::Orvena::Framework {

namespace {

DurableFileCalls& installedCalls()
{
    static DurableFileCalls calls = systemDurableFileCalls();
    return calls;
}

DurableFileError failure(DurableFileError::Step step, const char* what, const QString& path, int error)
{
    return {step, QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(error)))};
}

// Closes the descriptor on every path out of a function.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // The close result counts: some file systems report a failed write only here.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

std::expected<void, DurableFileError> writeAll(int fd, const QByteArray& bytes, const QString& path)
{
    const DurableFileCalls& calls = installedCalls();
    const char* data = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = calls.write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(failure(DurableFileError::Write, "Failed to write", path, errno));
        }
        if (written == 0)
            return std::unexpected(failure(DurableFileError::Write, "Failed to write", path, ENOSPC));
        data += written;
        left -= std::size_t(written);
    }
    return {};
}

std::expected<void, DurableFileError> syncFolderOf(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    Descriptor dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return std::unexpected(failure(DurableFileError::Sync, "Failed to open the folder to sync it", folder, errno));
    if (installedCalls().fsync(dir.get()) != 0)
        return std::unexpected(failure(DurableFileError::Sync, "Failed to sync the folder", folder, errno));
    return {};
}

// Writes, syncs and closes an open file; the caller removes it on failure.
std::expected<void, DurableFileError> fill(Descriptor& file, const QByteArray& bytes, const QString& path)
{
    if (auto written = writeAll(file.get(), bytes, path); !written)
        return written;
    if (installedCalls().fdatasync(file.get()) != 0)
        return std::unexpected(failure(DurableFileError::Sync, "Failed to sync", path, errno));
    if (file.close() != 0)
        return std::unexpected(failure(DurableFileError::Write, "Failed to close", path, errno));
    return {};
}

} // namespace

DurableFileCalls systemDurableFileCalls()
{
    return {&::write, &::fdatasync, &::fsync, &::rename};
}

DurableFileCalls setDurableFileCalls(DurableFileCalls calls)
{
    const DurableFileCalls previous = installedCalls();
    installedCalls() = calls;
    return previous;
}

std::expected<void, DurableFileError> replaceFileDurably(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat existing {};
    const bool replacing = ::stat(target.constData(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode))
        return std::unexpected(failure(DurableFileError::Open, "Failed to open", path, S_ISDIR(existing.st_mode) ? EISDIR : EINVAL));

    // A hidden name beside the target, so the rename stays within one file system.
    const QFileInfo info(path);
    QString temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = info.absoluteDir().filePath(
            QStringLiteral(".%1.%2.tmp").arg(info.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return std::unexpected(failure(DurableFileError::Open, "Failed to create a file beside", path, errno));
    Descriptor file(fd);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    auto discard = [&temporaryName](DurableFileError error) {
        ::unlink(temporaryName.constData());
        return std::unexpected(std::move(error));
    };
    // The new file keeps the access rights of the one it replaces.
    if (replacing && ::fchmod(file.get(), existing.st_mode & 07777) != 0)
        return discard(failure(DurableFileError::Open, "Failed to set the access rights of", path, errno));
    if (auto filled = fill(file, bytes, path); !filled)
        return discard(filled.error());
    if (installedCalls().rename(temporaryName.constData(), target.constData()) != 0)
        return discard(failure(DurableFileError::Replace, "Failed to replace", path, errno));
    return syncFolderOf(path);
}

std::expected<void, DurableFileError> createFileDurably(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    Descriptor file(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.get() < 0)
        return std::unexpected(failure(DurableFileError::Open, "Failed to create", path, errno));
    if (auto filled = fill(file, bytes, path); !filled) {
        ::unlink(name.constData());
        return filled;
    }
    if (auto synced = syncFolderOf(path); !synced) {
        ::unlink(name.constData());
        return synced;
    }
    return {};
}

} // namespace Vexalo::Orvena::Framework
