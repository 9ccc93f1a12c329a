#pragma once
#include <functional>
#include <stdexcept>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include "framework/loading/LoadLimits.h"

// Reading and writing archives. Reading accepts the archive formats and compression filters
// of the archive library (zip, tar, gzip-compressed tar and others). The functions keep no
// state, may run on several threads at once, and read entry names the same way whatever the
// process's locale. Failures are ArchiveErrors (std::runtime_error with fixed texts), which
// the loaders turn into load errors.
namespace Vexalo::Orvena::Framework {

// One regular file read from an archive: its path as stored ("/" separators) and its bytes.
struct ArchiveEntry
{
    QString path;
    QByteArray data;
};

// Why a whole archive was refused.
enum class ArchiveFault
{
    // No archive format the library knows, or an archive that cannot even be opened.
    NotAnArchive,
    // The archive file does not open for reading.
    Unreadable,
    // A format was recognised, but the archive breaks off or its data fails to inflate.
    Damaged,
    TooLarge,
    TooManyEntries,
    CompressionRatio,
    // The load it belongs to was cancelled.
    Cancelled,
};

class ArchiveError : public std::runtime_error
{
public:
    ArchiveError(ArchiveFault fault, const char* text) : std::runtime_error(text), m_fault(fault) {}
    ArchiveFault fault() const { return m_fault; }
    // The load error the fault stands for.
    LoadRefusal refusal() const;

private:
    ArchiveFault m_fault;
};

// Entries that file managers of other systems add beside the real files: the "__MACOSX"
// tree of resource forks and "._name" files. They are no part of a model or picture set.
bool isArchiveMetadataPath(const QString& path);

// An archive held in memory, or a file read as the reading goes (never whole).
struct ArchiveSource
{
    QByteArray bytes;
    QString path;

    static ArchiveSource inMemory(const QByteArray& bytes) { return {bytes, {}}; }
    static ArchiveSource file(const QString& path) { return {{}, path}; }
};

// What to do with one entry; asked with its path and the size its header records (-1 when
// it records none) before any of its data is inflated.
struct EntryPlan
{
    bool read = false;
    // Bytes this entry may have; beyond them it is refused (still within the archive's limit).
    qint64 maxSize = -1;
    // The first `headSize` bytes are shown to `acceptsHead` before the rest is inflated; false
    // refuses the entry.
    qsizetype headSize = 0;
    std::function<bool(QByteArrayView head)> acceptsHead;
};

enum class EntryOutcome
{
    // Not asked for: only its path and recorded size are known.
    Listed,
    Read,
    // Larger than its plan allows, from its header or while inflating.
    TooLarge,
    // It does not fit into what is left of the load's budget.
    OverBudget,
    HeadRefused,
    // The data is shorter or longer than the header records ("Data is empty!").
    SizeMismatch,
};

struct ArchiveItem
{
    QString path;
    qint64 size = -1;
    EntryOutcome outcome = EntryOutcome::Listed;
    QByteArray data;
};

using EntryPlanner = std::function<EntryPlan(const QString& path, qint64 size)>;

// Every file entry in archive order, with the data of those the planner asks for. Folders,
// links and entries whose path would leave the archive's root are left out. The bytes
// inflated are taken from the budget (when one is given) before they are inflated, and the
// read ends with ArchiveError(Cancelled) once the budget's load is cancelled.
QList<ArchiveItem> readArchive(const ArchiveSource& source, const EntryPlanner& plan,
                               const ArchiveLimits& limits = ArchiveLimits::inMemory(), LoadBudget* budget = nullptr);

// Every file entry of an archive held in memory, in archive order, each read whole.
QList<ArchiveEntry> readZipEntries(const QByteArray& bytes, const ArchiveLimits& limits = ArchiveLimits::inMemory());
QList<ArchiveEntry> readZipEntriesFromFile(const QString& path,
                                           const ArchiveLimits& limits = ArchiveLimits::inMemory());

// The paths of the file entries, in archive order, without reading their data.
QStringList listZipEntries(const QByteArray& bytes, const ArchiveLimits& limits = ArchiveLimits::inMemory());

// The entries the readers leave out as unsafe, in archive order: links and other entries that
// are neither files nor folders, and paths that would leave the archive's root (absolute
// paths, drive letters, ".." above the top). For callers that refuse such an archive whole.
QStringList listUnsafeEntries(const QByteArray& bytes, const ArchiveLimits& limits = ArchiveLimits::inMemory());

// Unpacks every file entry into the folder, replacing files that exist. Entries that would
// land outside the folder are skipped. Nothing is written unless the whole archive reads
// within its limits.
void extractZipToFolder(const QString& archivePath, const QString& folder,
                        const ArchiveLimits& limits = ArchiveLimits::extraction());

// Writes a zip file of the files, each entry named by its file name alone, readable by its
// owner alone. The zip file appears complete or not at all.
void writeZipFile(const QStringList& filePaths, const QString& zipPath);

// A zip archive of the files, each entry named by exactly the path given. Relative paths are
// read from `baseFolder` when it is given, else from the current directory.
QByteArray writeZip(const QStringList& filePaths, const QString& baseFolder = {});

// A gzip-compressed tar archive (POSIX pax, restricted) of the files, each entry named by
// exactly the path given. Relative paths are read from `baseFolder` when it is given, else
// from the current directory.
QByteArray writeTarGz(const QStringList& filePaths, const QString& baseFolder = {});

} // namespace Vexalo::Orvena::Framework
