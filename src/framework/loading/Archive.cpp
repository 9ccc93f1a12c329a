#include "framework/loading/Archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "framework/files/PathContainment.h"

namespace Vexalo::Orvena::Framework {

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 GiB = 1024 * MiB;
constexpr int ExtractBlockSize = 10240;
constexpr qsizetype ChunkSize = 256 * 1024;

struct ReadDeleter
{
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteDeleter
{
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryDeleter
{
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};
using Reader = std::unique_ptr<archive, ReadDeleter>;
using Writer = std::unique_ptr<archive, WriteDeleter>;
using Entry = std::unique_ptr<archive_entry, EntryDeleter>;

[[noreturn]] void fail(const char* text)
{
    throw std::runtime_error(text);
}

[[noreturn]] void refuse(const char* text)
{
    qWarning().noquote() << text;
    throw std::runtime_error(text);
}

// A reader of everything the archive library reads in-process. Left out: the mtree format,
// whose entries are files of the local disk named by the input, and the compression
// filters that run outside programs.
Reader newReader()
{
    Reader reader(archive_read_new());
    if (!reader)
        fail("Failed to open zip");
    archive* a = reader.get();
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_compress(a);
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_lz4(a);
    archive_read_support_filter_lzip(a);
    archive_read_support_filter_lzma(a);
    archive_read_support_filter_rpm(a);
    archive_read_support_filter_uu(a);
    archive_read_support_filter_xz(a);
    archive_read_support_filter_zstd(a);
    archive_read_support_format_7zip(a);
    archive_read_support_format_ar(a);
    archive_read_support_format_cab(a);
    archive_read_support_format_cpio(a);
    archive_read_support_format_empty(a);
    archive_read_support_format_iso9660(a);
    archive_read_support_format_lha(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_warc(a);
    archive_read_support_format_xar(a);
    archive_read_support_format_zip(a);
    return reader;
}

Reader openMemoryReader(const QByteArray& bytes)
{
    Reader reader = newReader();
    if (archive_read_open_memory(reader.get(), bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK)
        fail("Failed to open zip");
    return reader;
}

void freeReader(Reader& reader)
{
    if (archive_read_free(reader.release()) != ARCHIVE_OK)
        fail("Failed to free zip");
}

// Keeps an archive's unpacked size and entry count within its limits.
class Budget
{
public:
    Budget(const ArchiveLimits& limits, qint64 archiveSize) : m_limits(limits), m_archiveSize(archiveSize) {}

    void countEntry()
    {
        if (++m_entries > m_limits.maxEntries)
            refuse("Archive has too many entries");
    }

    // Before reading an entry that claims `size` bytes.
    void expect(qint64 size) const
    {
        if (size > m_limits.maxEntrySize)
            refuse("Archive entry is too large");
        check(m_total + size);
    }

    // Bytes that arrived for the current entry, which holds `entrySize` bytes so far.
    void add(qint64 bytes, qint64 entrySize)
    {
        if (entrySize > m_limits.maxEntrySize)
            refuse("Archive entry is too large");
        m_total += bytes;
        check(m_total);
    }

private:
    void check(qint64 total) const
    {
        if (total > m_limits.maxTotalSize)
            refuse("Archive is too large to unpack");
        if (total > m_limits.expansionFloor && total / m_limits.maxExpansion > m_archiveSize)
            refuse("Archive expands too much");
    }

    const ArchiveLimits m_limits;
    const qint64 m_archiveSize;
    qint64 m_entries = 0;
    qint64 m_total = 0;
};

// The entry's path as text. Names stored without an encoding marker in something other than
// UTF-8 come through byte for byte, so they stay distinct and non-empty.
std::optional<QString> entryPath(archive_entry* entry)
{
    if (const char* utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char* raw = archive_entry_pathname(entry)) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
        QString text = decoder(QByteArrayView(raw));
        return decoder.hasError() ? QString::fromLatin1(raw) : text;
    }
    return std::nullopt;
}

// Some tools encode a name's UTF-8 bytes a second time, each byte taken as one character.
// Such a name has only characters below 256, and those, taken as bytes, are valid UTF-8.
// A correctly stored accented name is not valid UTF-8 that way and stays as it is.
QString repairDoubleEncoding(const QString& path)
{
    for (const QChar c : path) {
        if (c.unicode() >= 256)
            return path;
    }
    qDebug("file name is possibly double encoded.");
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString repaired = decoder(path.toLatin1());
    return decoder.hasError() ? path : repaired;
}

enum class EntryKind
{
    File,
    Folder,
    Other,
};

EntryKind entryKind(archive_entry* entry)
{
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case 0: // formats without file types hold plain files
        return EntryKind::File;
    case AE_IFDIR:
        return EntryKind::Folder;
    default:
        return EntryKind::Other;
    }
}

// Whether the entry is a file whose data may be read, with a warning for those left out.
bool takesEntry(archive_entry* entry, const QString& path)
{
    switch (entryKind(entry)) {
    case EntryKind::Folder:
        return false;
    case EntryKind::Other:
        qWarning().noquote() << "Archive entry is not a regular file, skipped:" << path;
        return false;
    case EntryKind::File:
        break;
    }
    if (!isContainedEntryPath(path)) {
        qWarning().noquote() << "Archive entry outside the archive's root, skipped:" << path;
        return false;
    }
    return true;
}

la_ssize_t readData(archive* a, void* buffer, size_t size)
{
    const la_ssize_t n = archive_read_data(a, buffer, size);
    if (n < 0) {
        qWarning().noquote() << "Archive data cannot be read:" << archive_error_string(a);
        fail("Failed to read zip");
    }
    return n;
}

// The entry's data; nothing when it is shorter or longer than the size it records.
std::optional<QByteArray> readEntryData(archive* a, archive_entry* entry, Budget& budget)
{
    if (archive_entry_size_is_set(entry)) {
        const qint64 recorded = archive_entry_size(entry);
        if (recorded < 0)
            return std::nullopt;
        budget.expect(recorded);
        QByteArray data(qsizetype(recorded), Qt::Uninitialized);
        qint64 got = 0;
        while (got < recorded) {
            const la_ssize_t n = readData(a, data.data() + got, size_t(recorded - got));
            if (n == 0)
                break;
            got += n;
        }
        budget.add(got, got);
        if (got != recorded)
            return std::nullopt;
        char probe;
        if (readData(a, &probe, 1) != 0)
            return std::nullopt;
        return data;
    }
    // No recorded size (streamed archives): whatever arrives, within the limits.
    QByteArray data;
    std::vector<char> chunk(ChunkSize);
    for (;;) {
        const la_ssize_t n = readData(a, chunk.data(), chunk.size());
        if (n == 0)
            break;
        budget.add(n, data.size() + n);
        data.append(chunk.data(), qsizetype(n));
    }
    return data;
}

// Header results that go on to the entry; false ends the reading at the archive's end.
// A damaged archive is refused as a whole rather than read in part.
bool headerGoesOn(int result, bool& skip)
{
    skip = false;
    switch (result) {
    case ARCHIVE_OK:
        qDebug("ARCHIVE_OK");
        return true;
    case ARCHIVE_WARN:
        qWarning("ARCHIVE_WARN");
        return true;
    case ARCHIVE_RETRY:
        qWarning("ARCHIVE_RETRY");
        skip = true;
        return true;
    case ARCHIVE_EOF:
        qDebug("ARCHIVE_EOF");
        return false;
    case ARCHIVE_FATAL:
        qWarning("ARCHIVE_FATAL");
        fail("Failed to read zip");
    default:
        return true;
    }
}

la_ssize_t writeToDevice(archive*, void* client, const void* buffer, size_t length)
{
    auto* device = static_cast<QIODevice*>(client);
    return device->write(static_cast<const char*>(buffer), qint64(length)) == qint64(length) ? la_ssize_t(length) : -1;
}

la_ssize_t appendToBytes(archive*, void* client, const void* buffer, size_t length)
{
    static_cast<QByteArray*>(client)->append(static_cast<const char*>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

// One regular file of mode 0644. The name comes from a QString, so it is always valid UTF-8.
void writeEntry(archive* a, const QByteArray& utf8Path, const QByteArray& data, const char* failure)
{
    Entry entry(archive_entry_new());
    if (!entry)
        fail(failure);
    archive_entry_set_pathname_utf8(entry.get(), utf8Path.constData());
    archive_entry_set_size(entry.get(), data.size());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    const int header = archive_write_header(a, entry.get());
    if (header < ARCHIVE_WARN) {
        qWarning().noquote() << "Archive entry cannot be written:" << archive_error_string(a);
        fail(failure);
    }
    if (header == ARCHIVE_WARN)
        qWarning().noquote() << archive_error_string(a);
    if (!data.isEmpty() && archive_write_data(a, data.constData(), size_t(data.size())) != la_ssize_t(data.size())) {
        qWarning().noquote() << "Archive data cannot be written:" << archive_error_string(a);
        fail(failure);
    }
}

void closeWriter(Writer& writer, const char* failure)
{
    if (archive_write_close(writer.get()) != ARCHIVE_OK) {
        qWarning().noquote() << "Archive cannot be finished:" << archive_error_string(writer.get());
        fail(failure);
    }
    archive_write_free(writer.release());
}

std::optional<QByteArray> readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Failed to open for zip" << path;
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

ArchiveLimits ArchiveLimits::inMemory()
{
    return {.maxEntrySize = 1 * GiB,
            .maxTotalSize = 2 * GiB,
            .maxEntries = 65536,
            .expansionFloor = 64 * MiB,
            .maxExpansion = 100};
}

ArchiveLimits ArchiveLimits::extraction()
{
    return {.maxEntrySize = 8 * GiB,
            .maxTotalSize = 32 * GiB,
            .maxEntries = 65536,
            .expansionFloor = 64 * MiB,
            .maxExpansion = 100};
}

QList<ArchiveEntry> readZipEntries(const QByteArray& bytes, const ArchiveLimits& limits)
{
    Reader reader = openMemoryReader(bytes);
    archive* a = reader.get();
    Budget budget(limits, bytes.size());
    QList<ArchiveEntry> entries;
    for (;;) {
        archive_entry* entry = nullptr;
        const int result = archive_read_next_header(a, &entry);
        bool skip = false;
        if (!headerGoesOn(result, skip))
            break;
        budget.countEntry();
        if (skip)
            continue;
        const auto stored = entryPath(entry);
        if (!stored) {
            qWarning("Archive entry without a readable name, skipped");
            continue;
        }
        const QString path = repairDoubleEncoding(*stored);
        qDebug().noquote() << path;
        if (!takesEntry(entry, path))
            continue;
        auto data = readEntryData(a, entry, budget);
        if (!data) {
            qWarning("Data is empty!");
            continue;
        }
        entries.append(ArchiveEntry{path, std::move(*data)});
    }
    freeReader(reader);
    return entries;
}

QList<ArchiveEntry> readZipEntriesFromFile(const QString& path, const ArchiveLimits& limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("Failed to open file");
    if (file.size() > limits.maxTotalSize)
        refuse("Archive is too large to unpack");
    return readZipEntries(file.readAll(), limits);
}

QStringList listZipEntries(const QByteArray& bytes, const ArchiveLimits& limits)
{
    Reader reader = openMemoryReader(bytes);
    archive* a = reader.get();
    Budget budget(limits, bytes.size());
    QStringList paths;
    archive_entry* entry = nullptr;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        budget.countEntry();
        const auto path = entryPath(entry);
        if (path && entryKind(entry) == EntryKind::File && isContainedEntryPath(*path))
            paths.append(*path);
    }
    freeReader(reader);
    return paths;
}

namespace {

void extractInto(archive* a, const QString& archivePath, const QString& folder, const ArchiveLimits& limits)
{
    // Entries are unpacked into a staging folder first and moved into place only once the
    // whole archive has been read within its limits: a refused archive leaves nothing behind.
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".unpacking-XXXXXX")));
    if (!staging.isValid()) {
        qWarning().noquote() << "could not open" << folder;
        fail("could not mkpath");
    }
    const QString stagingName = QFileInfo(staging.path()).fileName();
    Budget budget(limits, QFileInfo(archivePath).size());
    struct Staged
    {
        QString path;
        QString stagedFile;
    };
    std::vector<Staged> staged;
    std::vector<char> chunk(ChunkSize);

    for (;;) {
        archive_entry* entry = nullptr;
        bool skip = false;
        if (!headerGoesOn(archive_read_next_header(a, &entry), skip))
            break;
        budget.countEntry();
        if (skip)
            continue;
        const auto path = entryPath(entry);
        if (!path) {
            qWarning("Archive entry without a readable name, skipped");
            continue;
        }
        qDebug().noquote() << *path;
        if (!takesEntry(entry, *path))
            continue;
        if (QDir::cleanPath(*path).section(u'/', 0, 0) == stagingName)
            continue;

        const QString stagedFile = staging.filePath(QString::number(staged.size()));
        QFile out(stagedFile);
        if (!out.open(QIODevice::WriteOnly)) {
            qWarning().noquote() << "could not open" << stagedFile;
            fail("could not mkpath");
        }
        const bool sized = archive_entry_size_is_set(entry);
        const qint64 recorded = sized ? archive_entry_size(entry) : -1;
        if (sized)
            budget.expect(recorded);
        qint64 got = 0;
        for (;;) {
            const la_ssize_t n = readData(a, chunk.data(), chunk.size());
            if (n == 0)
                break;
            got += n;
            budget.add(n, got);
            if (sized && got > recorded)
                break;
            if (out.write(chunk.data(), n) != n) {
                qWarning().noquote() << "could not open" << stagedFile;
                fail("could not mkpath");
            }
        }
        if (sized && got != recorded) {
            qWarning("Data is empty!");
            out.resize(0);
        }
        out.close();
        staged.push_back({*path, stagedFile});
    }
    if (archive_read_close(a) != ARCHIVE_OK)
        fail("Failed to free zip");

    for (const Staged& item : staged) {
        const auto target = containedWritePath(folder, item.path);
        if (!target) {
            qWarning().noquote() << "Archive entry outside the folder, skipped:" << item.path;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(*target).path()))
            fail("could not mkpath");
        // A rename replaces the target itself, never a file that a link there points at.
        // Line ends of ".json" files stay as stored: this platform writes them unchanged.
        if (std::rename(QFile::encodeName(item.stagedFile).constData(), QFile::encodeName(*target).constData()) != 0)
            qWarning().noquote() << "could not open" << *target;
    }
}

} // namespace

void extractZipToFolder(const QString& archivePath, const QString& folder, const ArchiveLimits& limits)
{
    Reader reader = newReader();
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), ExtractBlockSize) !=
        ARCHIVE_OK)
        fail("Failed to open zip");
    const bool created = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        fail("could not mkpath");
    try {
        extractInto(reader.get(), archivePath, folder, limits);
    } catch (...) {
        if (created)
            QDir().rmdir(folder); // only while it is still empty
        throw;
    }
    freeReader(reader);
}

void writeZipFile(const QStringList& filePaths, const QString& zipPath)
{
    QSaveFile file(zipPath);
    if (!file.open(QIODevice::WriteOnly))
        fail("Failed to open zip");
    Writer writer(archive_write_new());
    if (!writer || archive_write_set_format_zip(writer.get()) != ARCHIVE_OK ||
        archive_write_set_bytes_in_last_block(writer.get(), 1) != ARCHIVE_OK ||
        archive_write_open2(writer.get(), &file, nullptr, writeToDevice, nullptr, nullptr) != ARCHIVE_OK)
        fail("Failed to open zip");
    for (const QString& path : filePaths) {
        const auto data = readWholeFile(path);
        if (!data)
            continue;
        writeEntry(writer.get(), QFileInfo(path).fileName().toUtf8(), *data, "Failed to write zip");
    }
    closeWriter(writer, "Failed to write zip");
    if (!file.commit())
        fail("Failed to write zip");
}

QByteArray writeTarGz(const QStringList& filePaths, const QString& baseFolder)
{
    QByteArray bytes;
    Writer writer(archive_write_new());
    if (!writer || archive_write_add_filter_gzip(writer.get()) != ARCHIVE_OK ||
        archive_write_set_format_pax_restricted(writer.get()) != ARCHIVE_OK ||
        archive_write_set_bytes_in_last_block(writer.get(), 1) != ARCHIVE_OK ||
        archive_write_open2(writer.get(), &bytes, nullptr, appendToBytes, nullptr, nullptr) != ARCHIVE_OK)
        fail("Failed to write tar.gz");
    for (const QString& path : filePaths) {
        const auto data = readWholeFile(baseFolder.isEmpty() ? path : QDir(baseFolder).filePath(path));
        if (!data) {
            continue;
        }
        writeEntry(writer.get(), path.toUtf8(), *data, "Failed to write tar.gz");
    }
    closeWriter(writer, "Failed to write tar.gz");
    return bytes;
}

} // namespace Vexalo::Orvena::Framework
