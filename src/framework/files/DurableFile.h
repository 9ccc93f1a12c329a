#pragma once
#include <cstddef>
#include <expected>

#include <sys/types.h>

#include <QByteArray>
#include <QString>

namespace Vexalo::Orvena::Framework {

// What failed, and the text that names the step and the path.
struct DurableFileError
{
    enum Step { Open, Write, Sync, Replace };
    Step step = Open;
    QString text;
};

// Replaces the file at `path` with `bytes` so that a crash, a full disk or a failing disk leaves
// either the earlier file or the new one, never a mix: the bytes go to a temporary file in the
// same folder, whose sync to disk is checked before it is renamed over the target; the folder is
// synced after the rename. A failure before the rename leaves the earlier file as it was and
// removes the temporary file. The error text names the step that failed and the path.
std::expected<void, DurableFileError> replaceFileDurably(const QString& path, const QByteArray& bytes);

// Like replaceFileDurably for a file that must not exist yet (a backup): fails when it does.
std::expected<void, DurableFileError> createFileDurably(const QString& path, const QByteArray& bytes);

// The system calls through which the writer reaches the disk, so tests can make each one fail.
struct DurableFileCalls
{
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fdatasync)(int fd);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The calls of the operating system.
DurableFileCalls systemDurableFileCalls();
// Installs other calls (tests only) and returns the previous ones.
DurableFileCalls setDurableFileCalls(DurableFileCalls calls);

} // namespace Vexalo::Orvena::Framework
