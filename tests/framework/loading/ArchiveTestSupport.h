#pragma once
// Archives with exactly the entries a test needs, written with the archive library itself,
// and the demo character's folder generated at build time.
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

namespace ArchiveFixtures {

enum class Format
{
    Zip,
    TarGz,
    Ustar,
};

struct RawEntry
{
    RawEntry(std::string path, std::string data, unsigned type = AE_IFREG, std::string link = {})
        : path(std::move(path)), data(std::move(data)), type(type), link(std::move(link))
    {
    }
    std::string path; // UTF-8, set through the library's UTF-8 setter
    std::string data;
    unsigned type;
    std::string link; // target of a symbolic link entry
    qint64 zeros = 0; // when set, the entry holds that many zero bytes instead of `data`

    static RawEntry zeroes(std::string path, qint64 size)
    {
        RawEntry entry(std::move(path), {});
        entry.zeros = size;
        return entry;
    }
};

inline la_ssize_t appendTo(archive*, void* client, const void* buffer, size_t length)
{
    static_cast<QByteArray*>(client)->append(static_cast<const char*>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

// `streamed`: entries written without their size up front, as streaming zip writers do (the
// sizes follow the data in a descriptor).
inline QByteArray makeArchive(const std::vector<RawEntry>& entries, Format format = Format::Zip, bool streamed = false)
{
    QByteArray bytes;
    archive* a = archive_write_new();
    switch (format) {
    case Format::Zip: archive_write_set_format_zip(a); break;
    case Format::TarGz:
        archive_write_add_filter_gzip(a);
        archive_write_set_format_pax_restricted(a);
        break;
    case Format::Ustar: archive_write_set_format_ustar(a); break;
    }
    archive_write_set_bytes_in_last_block(a, 1);
    archive_write_open2(a, &bytes, nullptr, appendTo, nullptr, nullptr);
    for (const RawEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, e.path.c_str());
        archive_entry_set_filetype(entry, e.type);
        archive_entry_set_perm(entry, e.type == AE_IFDIR ? 0755 : 0644);
        if (e.type == AE_IFLNK)
            archive_entry_set_symlink(entry, e.link.c_str());
        const la_int64_t size = e.zeros > 0 ? e.zeros : la_int64_t(e.data.size());
        if (streamed)
            archive_entry_unset_size(entry);
        else
            archive_entry_set_size(entry, e.type == AE_IFREG ? size : 0);
        archive_write_header(a, entry);
        if (e.type == AE_IFREG && e.zeros > 0) {
            const std::vector<char> zeros(1 << 20, 0);
            for (qint64 left = e.zeros; left > 0; left -= qint64(zeros.size()))
                archive_write_data(a, zeros.data(), size_t(std::min<qint64>(left, qint64(zeros.size()))));
        } else if (e.type == AE_IFREG && !e.data.empty()) {
            archive_write_data(a, e.data.data(), e.data.size());
        }
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    return bytes;
}

// A zip of one entry of `size` zero bytes: a few hundred bytes per megabyte once deflated.
inline QByteArray makeZeroBomb(qint64 size, const char* name = "bomb.bin")
{
    QByteArray bytes;
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_bytes_in_last_block(a, 1);
    archive_write_open2(a, &bytes, nullptr, appendTo, nullptr, nullptr);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, name);
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, size);
    archive_write_header(a, entry);
    const std::vector<char> zeros(1 << 20, 0);
    for (qint64 left = size; left > 0; left -= qint64(zeros.size()))
        archive_write_data(a, zeros.data(), size_t(std::min<qint64>(left, qint64(zeros.size()))));
    archive_entry_free(entry);
    archive_write_close(a);
    archive_write_free(a);
    return bytes;
}

// Replaces a placeholder name by raw bytes of the same length, in the local header and in the
// central directory: a name stored without the UTF-8 marker, as older tools write them.
inline QByteArray withRawName(QByteArray zip, const QByteArray& placeholder, const QByteArray& raw)
{
    Q_ASSERT(placeholder.size() == raw.size());
    // The marker is bit 11 of the flags; names of plain ASCII never carry it.
    return zip.replace(placeholder, raw);
}

#ifdef VIZA_DEMO_CHARACTER_DIR
// Programs that use the demo character are given its generated folder.
inline QString demoFolder()
{
    return QStringLiteral(VIZA_DEMO_CHARACTER_DIR);
}
#endif

// Every file below the folder, by path relative to it, with its bytes.
inline QMap<QString, QByteArray> folderContents(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        contents.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return contents;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace ArchiveFixtures
