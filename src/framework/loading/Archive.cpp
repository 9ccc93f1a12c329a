#include "framework/loading/Archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <iconv.h>
#include <locale.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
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

constexpr int ExtractBlockSize = 10240;
constexpr int ReadBlockSize = 64 * 1024;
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

[[noreturn]] void fail(ArchiveFault fault, const char* text)
{
    throw ArchiveError(fault, text);
}

[[noreturn]] void refuse(ArchiveFault fault, const char* text)
{
    qWarning().noquote() << text;
    throw ArchiveError(fault, text);
}

// The archive library converts names between the archive's encoding and the thread's
// locale: under the C locale it gives no name at all for a UTF-8 name outside ASCII. While
// an archive object lives, its thread reads and writes names in UTF-8, whatever locale the
// process runs in. Declared before the archive object, so it outlives it.
class Utf8Names
{
public:
    Utf8Names()
    {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if ((m_locale = newlocale(LC_CTYPE_MASK, name, locale_t(nullptr))))
                break;
        }
        if (m_locale)
            m_previous = uselocale(m_locale);
    }
    ~Utf8Names()
    {
        if (m_locale) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t m_locale = locale_t(nullptr);
    locale_t m_previous = locale_t(nullptr);
};

// A reader of everything the archive library reads in-process. Left out: the mtree format,
// whose entries are files of the local disk named by the input, and the compression
// filters that run outside programs.
Reader newReader()
{
    Reader reader(archive_read_new());
    if (!reader)
        fail(ArchiveFault::NotAnArchive, "Failed to open zip");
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

// Every zip ends with its directory's end record, at most a comment of 65535 bytes before the
// end. A file that begins as a zip but has none was cut off: the library would read its first
// entries as a stream and take the cut for the archive's end.
constexpr qsizetype ZipTailSize = 22 + 65535;

void checkZipEnd(QByteArrayView start, QByteArrayView tail)
{
    if (start.startsWith(QByteArrayView("PK\x03\x04", 4)) && !tail.contains(QByteArrayView("PK\x05\x06", 4))) {
        qWarning("Archive ends before its directory: it was cut off");
        fail(ArchiveFault::Damaged, "Failed to read zip");
    }
}

// Opens the archive, from memory or from its file, which is then read (and, for zips, sought
// through) as the entries are asked for, never whole.
Reader openReader(const ArchiveSource& source, const ArchiveLimits& limits)
{
    Reader reader = newReader();
    int opened = ARCHIVE_FATAL;
    if (source.path.isEmpty()) {
        const QByteArray& bytes = source.bytes;
        if (bytes.size() > limits.maxArchiveSize)
            refuse(ArchiveFault::TooLarge, "Archive is too large to unpack");
        checkZipEnd(bytes, QByteArrayView(bytes).last(std::min(bytes.size(), ZipTailSize)));
        opened = archive_read_open_memory(reader.get(), bytes.constData(), size_t(bytes.size()));
    } else {
        QFile file(source.path);
        if (!file.open(QIODevice::ReadOnly))
            fail(ArchiveFault::Unreadable, "Failed to open file");
        if (file.size() > limits.maxArchiveSize)
            refuse(ArchiveFault::TooLarge, "Archive is too large to unpack");
        const QByteArray start = file.read(4);
        file.seek(std::max<qint64>(0, file.size() - ZipTailSize));
        checkZipEnd(start, file.read(ZipTailSize));
        file.close();
        opened = archive_read_open_filename(reader.get(), QFile::encodeName(source.path).constData(), ReadBlockSize);
    }
    if (opened != ARCHIVE_OK)
        fail(ArchiveFault::NotAnArchive, "Failed to open zip");
    return reader;
}

qint64 sourceSize(const ArchiveSource& source)
{
    return source.path.isEmpty() ? source.bytes.size() : QFileInfo(source.path).size();
}

void freeReader(Reader& reader)
{
    if (archive_read_free(reader.release()) != ARCHIVE_OK)
        fail(ArchiveFault::Damaged, "Failed to free zip");
}

// Keeps an archive's inflated size and entry count within its limits.
class Totals
{
public:
    Totals(const ArchiveLimits& limits, qint64 archiveSize) : m_limits(limits), m_archiveSize(archiveSize) {}

    void countEntry()
    {
        if (++m_entries > m_limits.maxEntries)
            refuse(ArchiveFault::TooManyEntries, "Archive has too many entries");
    }

    // Before reading an entry that claims `size` bytes.
    void expect(qint64 size) const
    {
        if (size > m_limits.maxEntrySize)
            refuse(ArchiveFault::TooLarge, "Archive entry is too large");
        check(m_total + size);
    }

    // Bytes that arrived for the current entry, which holds `entrySize` bytes so far.
    void add(qint64 bytes, qint64 entrySize)
    {
        if (entrySize > m_limits.maxEntrySize)
            refuse(ArchiveFault::TooLarge, "Archive entry is too large");
        m_total += bytes;
        check(m_total);
    }

private:
    void check(qint64 total) const
    {
        if (total > m_limits.maxTotalSize)
            refuse(ArchiveFault::TooLarge, "Archive is too large to unpack");
        if (total > m_limits.expansionFloor && total / m_limits.maxExpansion > m_archiveSize)
            refuse(ArchiveFault::CompressionRatio, "Archive expands too much");
    }

    const ArchiveLimits m_limits;
    const qint64 m_archiveSize;
    qint64 m_entries = 0;
    qint64 m_total = 0;
};

// Whole text from bytes in one encoding; nothing when they are not valid in it.
std::optional<QString> decodeStrictly(QByteArrayView bytes, const char* encoding)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    if (decoder.isValid()) {
        QString text = decoder(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    // Qt built without a code page library knows only the Unicode encodings and Latin-1.
    iconv_t converter = iconv_open("UTF-8", encoding);
    if (converter == iconv_t(-1))
        return std::nullopt;
    std::string out(std::size_t(bytes.size()) * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = std::size_t(bytes.size());
    char* next = out.data();
    std::size_t outLeft = out.size();
    const std::size_t converted = iconv(converter, &in, &inLeft, &next, &outLeft);
    iconv_close(converter);
    if (converted == std::size_t(-1) || inLeft != 0)
        return std::nullopt;
    return QString::fromUtf8(out.data(), qsizetype(out.size() - outLeft));
}

// The code set of the process's locale, when it is neither UTF-8 nor plain ASCII.
std::optional<std::string> localeCodeSet()
{
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    if (!name)
        return std::nullopt;
    std::string locale(name);
    const auto dot = locale.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    std::string codeSet = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
    std::string folded;
    for (char c : codeSet)
        if (c != '-' && c != '_')
            folded += char(std::tolower(static_cast<unsigned char>(c)));
    if (folded.empty() || folded == "utf8" || folded == "ascii" || folded == "ansix3.41968")
        return std::nullopt;
    return codeSet;
}

// A name stored without the UTF-8 marker: UTF-8 where it is valid UTF-8 (many tools write
// UTF-8 without saying so), else the code page of Japanese Windows systems, which most such
// archives come from, else the code page of the locale, else one character per byte so that
// every name stays distinct and non-empty.
QString decodeUnmarkedName(QByteArrayView raw)
{
    if (auto text = decodeStrictly(raw, "UTF-8"))
        return *text;
    if (auto text = decodeStrictly(raw, "windows-31j"))
        return *text;
    if (const auto codeSet = localeCodeSet())
        if (auto text = decodeStrictly(raw, codeSet->c_str()))
            return *text;
    return QString::fromLatin1(raw);
}

// The entry's path as text. With the thread's names in UTF-8 (Utf8Names), the library gives
// the UTF-8 form of every name the archive marks as UTF-8 or that is valid UTF-8, and the
// stored bytes of any other.
std::optional<QString> entryPath(archive_entry* entry)
{
    if (const char* utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char* raw = archive_entry_pathname(entry))
        return decodeUnmarkedName(QByteArrayView(raw));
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
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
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
        fail(ArchiveFault::Damaged, "Failed to read zip");
    }
    return n;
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
        fail(ArchiveFault::Damaged, "Failed to read zip");
    default:
        return true;
    }
}

void checkStop(const LoadBudget* budget)
{
    if (budget && budget->stopRequested())
        fail(ArchiveFault::Cancelled, "Archive reading cancelled");
}

// Reads one entry's data as its plan says, each byte taken from the budget before it is
// inflated.
class EntryReader
{
public:
    EntryReader(archive* a, Totals& totals, LoadBudget* budget) : m_archive(a), m_totals(totals), m_budget(budget) {}

    EntryOutcome read(qint64 recorded, const EntryPlan& plan, QByteArray& data)
    {
        const qint64 allowed = plan.maxSize >= 0 ? plan.maxSize : std::numeric_limits<qint64>::max();
        if (recorded >= 0) {
            if (recorded > allowed)
                return EntryOutcome::TooLarge;
            m_totals.expect(recorded);
            if (!take(recorded))
                return EntryOutcome::OverBudget;
            data = QByteArray(qsizetype(recorded), Qt::Uninitialized);
            qint64 got = 0;
            bool headSeen = !plan.acceptsHead;
            while (got < recorded) {
                checkStop(m_budget);
                qint64 want = std::min<qint64>(recorded - got, ChunkSize);
                if (!headSeen)
                    want = std::min<qint64>(want, qMax<qsizetype>(1, plan.headSize) - got);
                const la_ssize_t n = readData(m_archive, data.data() + got, size_t(want));
                if (n == 0)
                    break;
                got += n;
                m_totals.add(n, got);
                if (!headSeen && (got >= plan.headSize || got == recorded)) {
                    headSeen = true;
                    if (!plan.acceptsHead(QByteArrayView(data.constData(), qsizetype(got))))
                        return giveBack(EntryOutcome::HeadRefused, data);
                }
            }
            if (got != recorded)
                return giveBack(EntryOutcome::SizeMismatch, data);
            char probe;
            if (readData(m_archive, &probe, 1) != 0)
                return giveBack(EntryOutcome::SizeMismatch, data);
            if (!headSeen && !plan.acceptsHead(QByteArrayView(data)))
                return giveBack(EntryOutcome::HeadRefused, data);
            m_taken = 0;
            return EntryOutcome::Read;
        }
        // No recorded size (streamed archives): whatever arrives, within the limits.
        std::vector<char> chunk(ChunkSize);
        bool headSeen = !plan.acceptsHead;
        for (;;) {
            checkStop(m_budget);
            const la_ssize_t n = readData(m_archive, chunk.data(), chunk.size());
            if (n == 0)
                break;
            if (data.size() + n > allowed)
                return giveBack(EntryOutcome::TooLarge, data);
            m_totals.add(n, data.size() + n);
            if (!take(n))
                return giveBack(EntryOutcome::OverBudget, data);
            data.append(chunk.data(), qsizetype(n));
            if (!headSeen && data.size() >= plan.headSize) {
                headSeen = true;
                if (!plan.acceptsHead(QByteArrayView(data)))
                    return giveBack(EntryOutcome::HeadRefused, data);
            }
        }
        if (!headSeen && !plan.acceptsHead(QByteArrayView(data)))
            return giveBack(EntryOutcome::HeadRefused, data);
        m_taken = 0;
        return EntryOutcome::Read;
    }

private:
    bool take(qint64 bytes)
    {
        if (m_budget && !m_budget->reserve(bytes))
            return false;
        m_taken += bytes;
        return true;
    }

    EntryOutcome giveBack(EntryOutcome outcome, QByteArray& data)
    {
        if (m_budget)
            m_budget->release(m_taken);
        m_taken = 0;
        data = QByteArray();
        return outcome;
    }

    archive* m_archive;
    Totals& m_totals;
    LoadBudget* m_budget;
    qint64 m_taken = 0;
};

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
        fail(ArchiveFault::Unreadable, failure);
    archive_entry_set_pathname_utf8(entry.get(), utf8Path.constData());
    archive_entry_set_size(entry.get(), data.size());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    const int header = archive_write_header(a, entry.get());
    if (header < ARCHIVE_WARN) {
        qWarning().noquote() << "Archive entry cannot be written:" << archive_error_string(a);
        fail(ArchiveFault::Unreadable, failure);
    }
    if (header == ARCHIVE_WARN)
        qWarning().noquote() << archive_error_string(a);
    if (!data.isEmpty() && archive_write_data(a, data.constData(), size_t(data.size())) != la_ssize_t(data.size())) {
        qWarning().noquote() << "Archive data cannot be written:" << archive_error_string(a);
        fail(ArchiveFault::Unreadable, failure);
    }
}

void closeWriter(Writer& writer, const char* failure)
{
    if (archive_write_close(writer.get()) != ARCHIVE_OK) {
        qWarning().noquote() << "Archive cannot be finished:" << archive_error_string(writer.get());
        fail(ArchiveFault::Unreadable, failure);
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

LoadRefusal ArchiveError::refusal() const
{
    switch (m_fault) {
    case ArchiveFault::NotAnArchive:
    case ArchiveFault::Unreadable:
        return LoadRefusal::NotAnArchive;
    case ArchiveFault::Damaged:
        return LoadRefusal::Damaged;
    case ArchiveFault::TooLarge:
        return LoadRefusal::ArchiveTooLarge;
    case ArchiveFault::TooManyEntries:
        return LoadRefusal::TooManyEntries;
    case ArchiveFault::CompressionRatio:
        return LoadRefusal::CompressionRatio;
    case ArchiveFault::Cancelled:
        return LoadRefusal::Cancelled;
    }
    return LoadRefusal::NotAnArchive;
}

bool isArchiveMetadataPath(const QString& path)
{
    const QStringList parts = QString(path).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String("__MACOSX"))
            return true;
    }
    return !parts.isEmpty() && parts.last().startsWith(QLatin1String("._"));
}

QList<ArchiveItem> readArchive(const ArchiveSource& source, const EntryPlanner& plan, const ArchiveLimits& limits,
                               LoadBudget* budget)
{
    const Utf8Names names;
    checkStop(budget);
    Reader reader = openReader(source, limits);
    archive* a = reader.get();
    Totals totals(limits, sourceSize(source));
    EntryReader entryReader(a, totals, budget);
    QList<ArchiveItem> items;
    for (;;) {
        checkStop(budget);
        archive_entry* entry = nullptr;
        const int result = archive_read_next_header(a, &entry);
        bool skip = false;
        if (!headerGoesOn(result, skip))
            break;
        totals.countEntry();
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
        ArchiveItem item;
        item.path = path;
        item.size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
        if (item.size < -1)
            item.size = -1;
        const EntryPlan wanted =
            plan ? plan(path, item.size) : EntryPlan{.read = true, .maxSize = -1, .headSize = 0, .acceptsHead = {}};
        if (wanted.read) {
            item.outcome = entryReader.read(item.size, wanted, item.data);
            if (item.outcome == EntryOutcome::SizeMismatch)
                qWarning("Data is empty!");
        }
        items.append(std::move(item));
    }
    freeReader(reader);
    return items;
}

QList<ArchiveEntry> readZipEntries(const QByteArray& bytes, const ArchiveLimits& limits)
{
    QList<ArchiveEntry> entries;
    for (ArchiveItem& item : readArchive(ArchiveSource::inMemory(bytes), {}, limits)) {
        if (item.outcome == EntryOutcome::Read)
            entries.append(ArchiveEntry{item.path, std::move(item.data)});
    }
    return entries;
}

QList<ArchiveEntry> readZipEntriesFromFile(const QString& path, const ArchiveLimits& limits)
{
    QList<ArchiveEntry> entries;
    for (ArchiveItem& item : readArchive(ArchiveSource::file(path), {}, limits)) {
        if (item.outcome == EntryOutcome::Read)
            entries.append(ArchiveEntry{item.path, std::move(item.data)});
    }
    return entries;
}

namespace {

// The paths of the entries the test picks, read from the headers alone.
QStringList listEntries(const QByteArray& bytes, const ArchiveLimits& limits,
                        const std::function<bool(EntryKind, const std::optional<QString>&)>& picks)
{
    const Utf8Names names;
    Reader reader = openReader(ArchiveSource::inMemory(bytes), limits);
    archive* a = reader.get();
    Totals totals(limits, bytes.size());
    QStringList paths;
    archive_entry* entry = nullptr;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        totals.countEntry();
        const auto path = entryPath(entry);
        if (picks(entryKind(entry), path))
            paths.append(path.value_or(QString()));
    }
    freeReader(reader);
    return paths;
}

} // namespace

QStringList listZipEntries(const QByteArray& bytes, const ArchiveLimits& limits)
{
    return listEntries(bytes, limits, [](EntryKind kind, const std::optional<QString>& path) {
        return path && kind == EntryKind::File && isContainedEntryPath(*path);
    });
}

QStringList listUnsafeEntries(const QByteArray& bytes, const ArchiveLimits& limits)
{
    return listEntries(bytes, limits, [](EntryKind kind, const std::optional<QString>& path) {
        return kind == EntryKind::Other || (path && kind == EntryKind::File && !isContainedEntryPath(*path));
    });
}

namespace {

void extractInto(archive* a, const QString& archivePath, const QString& folder, const ArchiveLimits& limits)
{
    // Entries are unpacked into a staging folder first and moved into place only once the
    // whole archive has been read within its limits: a refused archive leaves nothing behind.
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".unpacking-XXXXXX")));
    if (!staging.isValid()) {
        qWarning().noquote() << "could not open" << folder;
        fail(ArchiveFault::Unreadable, "could not mkpath");
    }
    const QString stagingName = QFileInfo(staging.path()).fileName();
    Totals totals(limits, QFileInfo(archivePath).size());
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
        totals.countEntry();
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
            fail(ArchiveFault::Unreadable, "could not mkpath");
        }
        const bool sized = archive_entry_size_is_set(entry);
        const qint64 recorded = sized ? archive_entry_size(entry) : -1;
        if (sized)
            totals.expect(recorded);
        qint64 got = 0;
        for (;;) {
            const la_ssize_t n = readData(a, chunk.data(), chunk.size());
            if (n == 0)
                break;
            got += n;
            totals.add(n, got);
            if (sized && got > recorded)
                break;
            if (out.write(chunk.data(), n) != n) {
                qWarning().noquote() << "could not open" << stagedFile;
                fail(ArchiveFault::Unreadable, "could not mkpath");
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
        fail(ArchiveFault::Damaged, "Failed to free zip");

    for (const Staged& item : staged) {
        const auto target = containedWritePath(folder, item.path);
        if (!target) {
            qWarning().noquote() << "Archive entry outside the folder, skipped:" << item.path;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(*target).path()))
            fail(ArchiveFault::Unreadable, "could not mkpath");
        // A rename replaces the target itself, never a file that a link there points at.
        // Line ends of ".json" files stay as stored: this platform writes them unchanged.
        if (std::rename(QFile::encodeName(item.stagedFile).constData(), QFile::encodeName(*target).constData()) != 0)
            qWarning().noquote() << "could not open" << *target;
    }
}

} // namespace

void extractZipToFolder(const QString& archivePath, const QString& folder, const ArchiveLimits& limits)
{
    const Utf8Names names;
    Reader reader = newReader();
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), ExtractBlockSize) !=
        ARCHIVE_OK)
        fail(ArchiveFault::NotAnArchive, "Failed to open zip");
    if (QFileInfo(archivePath).size() > limits.maxArchiveSize)
        refuse(ArchiveFault::TooLarge, "Archive is too large to unpack");
    const bool created = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        fail(ArchiveFault::Unreadable, "could not mkpath");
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
    const Utf8Names names;
    QSaveFile file(zipPath);
    // What is packed here (logs, settings) is the user's own: others on the machine read none of it.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(ArchiveFault::Unreadable, "Failed to open zip");
    Writer writer(archive_write_new());
    if (!writer || archive_write_set_format_zip(writer.get()) != ARCHIVE_OK ||
        archive_write_set_bytes_in_last_block(writer.get(), 1) != ARCHIVE_OK ||
        archive_write_open2(writer.get(), &file, nullptr, writeToDevice, nullptr, nullptr) != ARCHIVE_OK)
        fail(ArchiveFault::Unreadable, "Failed to open zip");
    for (const QString& path : filePaths) {
        const auto data = readWholeFile(path);
        if (!data)
            continue;
        writeEntry(writer.get(), QFileInfo(path).fileName().toUtf8(), *data, "Failed to write zip");
    }
    closeWriter(writer, "Failed to write zip");
    if (!file.commit())
        fail(ArchiveFault::Unreadable, "Failed to write zip");
}

QByteArray writeZip(const QStringList& filePaths, const QString& baseFolder)
{
    const Utf8Names names;
    QByteArray bytes;
    Writer writer(archive_write_new());
    if (!writer || archive_write_set_format_zip(writer.get()) != ARCHIVE_OK ||
        archive_write_set_bytes_in_last_block(writer.get(), 1) != ARCHIVE_OK ||
        archive_write_open2(writer.get(), &bytes, nullptr, appendToBytes, nullptr, nullptr) != ARCHIVE_OK)
        fail(ArchiveFault::Unreadable, "Failed to write zip");
    for (const QString& path : filePaths) {
        const auto data = readWholeFile(baseFolder.isEmpty() ? path : QDir(baseFolder).filePath(path));
        if (!data)
            continue;
        writeEntry(writer.get(), path.toUtf8(), *data, "Failed to write zip");
    }
    closeWriter(writer, "Failed to write zip");
    return bytes;
}

QByteArray writeTarGz(const QStringList& filePaths, const QString& baseFolder)
{
    const Utf8Names names;
    QByteArray bytes;
    Writer writer(archive_write_new());
    if (!writer || archive_write_add_filter_gzip(writer.get()) != ARCHIVE_OK ||
        archive_write_set_format_pax_restricted(writer.get()) != ARCHIVE_OK ||
        archive_write_set_bytes_in_last_block(writer.get(), 1) != ARCHIVE_OK ||
        archive_write_open2(writer.get(), &bytes, nullptr, appendToBytes, nullptr, nullptr) != ARCHIVE_OK)
        fail(ArchiveFault::Unreadable, "Failed to write tar.gz");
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
