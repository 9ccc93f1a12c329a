#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reading and writing archives. Reading accepts the archive formats and compression filters
// of the archive library (zip, tar, gzip-compressed tar and others); every entry is read
// whole into memory. The functions keep no state and may run on several threads at once.
// Failures are std::runtime_error with fixed texts, which the loaders turn into load errors.
namespace Vexalo::Orvena::Framework {

// One regular file read from an archive: its path as stored ("/" separators) and its bytes.
struct ArchiveEntry
{
    QString path;
    QByteArray data;
};

// Bounds on what an archive from outside may unpack to, so that a crafted archive cannot
// exhaust memory or disk. Exceeding one ends the operation with a runtime error.
struct ArchiveLimits
{
    qint64 maxEntrySize = 0;
    qint64 maxTotalSize = 0;
    qint64 maxEntries = 0;
    // Once the contents pass `expansionFloor` bytes, they may be at most `maxExpansion` times
    // the size of the archive itself.
    qint64 expansionFloor = 0;
    qint64 maxExpansion = 0;

    // Models and pictures read into memory.
    static ArchiveLimits inMemory();
    // Content and speech data unpacked to disk.
    static ArchiveLimits extraction();
};

// Every file entry of an archive held in memory, in archive order. Folders, links and
// entries whose path would leave the archive's root are left out.
QList<ArchiveEntry> readZipEntries(const QByteArray& bytes, const ArchiveLimits& limits = ArchiveLimits::inMemory());
QList<ArchiveEntry> readZipEntriesFromFile(const QString& path,
                                           const ArchiveLimits& limits = ArchiveLimits::inMemory());

// The paths of the file entries, in archive order, without reading their data.
QStringList listZipEntries(const QByteArray& bytes, const ArchiveLimits& limits = ArchiveLimits::inMemory());

// Unpacks every file entry into the folder, replacing files that exist. Entries that would
// land outside the folder are skipped. Nothing is written unless the whole archive reads
// within its limits.
void extractZipToFolder(const QString& archivePath, const QString& folder,
                        const ArchiveLimits& limits = ArchiveLimits::extraction());

// Writes a zip file of the files, each entry named by its file name alone. The zip file
// appears complete or not at all.
void writeZipFile(const QStringList& filePaths, const QString& zipPath);

// A gzip-compressed tar archive (POSIX pax, restricted) of the files, each entry named by
// exactly the path given. Relative paths are read from `baseFolder` when it is given, else
// from the current directory.
QByteArray writeTarGz(const QStringList& filePaths, const QString& baseFolder = {});

} // namespace Vexalo::Orvena::Framework
