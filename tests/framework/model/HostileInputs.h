#pragma once
// Hostile inputs made from the demo character's folder, changed one thing at a time: sparse
// files, generated zips and pictures. The memory test runs each through the loading pipeline
// in a child process; the loading benchmark times them.
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QString>

#include "framework/loading/ArchiveTestSupport.h"
#include "framework/loading/GifWriter.h"
#include "framework/loading/ImageLoadManager.h"
#include "framework/loading/LoadErrors.h"
#include "framework/loading/LoadLimits.h"
#include "framework/loading/ModelLoadManager.h"
#include "framework/model/Model.h"

namespace HostileInputs {

namespace Fw = Vexalo::Orvena::Framework;

// One input as a user opens it: a model ("model") or an image item ("image").
struct Input
{
    const char* input;
    const char* kind;
    QString path;
    std::string result; // the start of what loadThroughPipeline gives
};

// The input through the loading pipeline as the program takes it: loaded, built and every
// distinct texture decoded as the renderer does. "ok" or the load error's text.
inline std::string loadThroughPipeline(const QByteArray& kind, const QString& path)
{
    using Vexalo::Morvex::Framework::Ex::formatLoadErrors;
    if (kind == "image") {
        Fw::ImageLoadManager manager;
        const auto files = manager.load(path, nullptr);
        if (!files)
            return formatLoadErrors(files.error());
        const QSize size = files->images.isEmpty() ? QSize() : files->images.first().size();
        return "ok frames:" + std::to_string(files->images.size()) + " size:" + std::to_string(size.width()) + "x" +
               std::to_string(size.height()) + (files->framesLeftOut ? " cut" : "");
    }
    Fw::ModelLoadManager manager;
    const auto files = manager.load(path, nullptr);
    if (!files)
        return formatLoadErrors(files.error());
    Fw::Model model;
    const auto error = model.setModelFiles(*files);
    if (error)
        return formatLoadErrors(*error);
    for (int file = 0; file < model.textureFileCount(); ++file)
        if (model.textureFileImage(file).isNull())
            return "texture does not decode";
    return "ok";
}

struct Piece
{
    std::string path;
    QByteArray data;
    qint64 zeros = 0;
    bool stored = false;
};

struct SparseFile
{
    QFile* file;
};

// Writes blocks of zeros as holes, so that gigabytes of zeros take no room on disk.
inline la_ssize_t writeSparse(archive*, void* client, const void* buffer, size_t length)
{
    QFile* file = static_cast<SparseFile*>(client)->file;
    const char* bytes = static_cast<const char*>(buffer);
    // The block is zeros when each byte equals the next and the first is zero: memcmp reads a
    // word at a time where a byte loop built without optimisation took half the test's time.
    if (length > 0 && bytes[0] == 0 && std::memcmp(bytes, bytes + 1, length - 1) == 0)
        return file->seek(file->pos() + qint64(length)) ? la_ssize_t(length) : -1;
    return file->write(bytes, qint64(length)) == qint64(length) ? la_ssize_t(length) : -1;
}

inline bool writeZip(const QString& path, const std::vector<Piece>& pieces)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    SparseFile client{&file};
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_bytes_in_last_block(a, 1);
    archive_write_open2(a, &client, nullptr, writeSparse, nullptr, nullptr);
    const std::vector<char> block(1 << 20, 0);
    for (const Piece& piece : pieces) {
        if (piece.stored)
            archive_write_zip_set_compression_store(a);
        else
            archive_write_zip_set_compression_deflate(a);
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, piece.path.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, piece.zeros > 0 ? piece.zeros : piece.data.size());
        archive_write_header(a, entry);
        if (piece.zeros > 0) {
            for (qint64 left = piece.zeros; left > 0; left -= qint64(block.size()))
                archive_write_data(a, block.data(), size_t(std::min<qint64>(left, qint64(block.size()))));
        } else if (!piece.data.isEmpty()) {
            archive_write_data(a, piece.data.constData(), size_t(piece.data.size()));
        }
        archive_entry_free(entry);
    }
    const bool closed = archive_write_close(a) == ARCHIVE_OK;
    archive_write_free(a);
    // A hole at the very end still counts to the file's size.
    return closed && file.resize(file.pos());
}

inline std::vector<Piece> demoPieces(const QString& demo)
{
    std::vector<Piece> pieces;
    const auto contents = ArchiveFixtures::folderContents(demo);
    for (auto it = contents.begin(); it != contents.end(); ++it)
        pieces.push_back({it.key().toStdString(), it.value()});
    return pieces;
}

// A copy of the demo folder with files replaced; a null array leaves a sparse file of
// `sparse` bytes. Gives the copy's model file.
inline QString demoFolderWith(const QString& demo, const QString& folder,
                              const std::map<QString, QByteArray>& replaced, qint64 sparse = 0)
{
    const auto contents = ArchiveFixtures::folderContents(demo);
    for (auto it = contents.begin(); it != contents.end(); ++it)
        ArchiveFixtures::writeFile(folder + "/" + it.key(), it.value());
    for (const auto& [name, bytes] : replaced) {
        if (bytes.isNull()) {
            QFile file(folder + "/" + name);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.resize(sparse);
        } else {
            ArchiveFixtures::writeFile(folder + "/" + name, bytes);
        }
    }
    return folder + "/Nori.model3.json";
}

inline QByteArray pngDeclaring(quint32 width, quint32 height)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const quint32 v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((v >> shift) & 0xff));
    return bytes + QByteArray("\x08\x06\0\0\0", 5) + QByteArray(4096, '\x55');
}

inline QByteArray gifOf(int frames, QSize frame, QSize screen)
{
    QList<QImage> images;
    for (int i = 0; i < frames; ++i) {
        QImage image(frame, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 7 % 360, 200, 200));
        images.append(image);
    }
    return GifFixtures::writeGif(images, 40, screen);
}

// Writes every input into `dir` (some 30 MiB of disk; the rest are holes) and gives them with
// what the pipeline makes of each; empty when one cannot be written.
inline std::vector<Input> writeInputs(const QString& demo, const QString& dir)
{
    if (!QDir().mkpath(dir))
        return {};
    const auto at = [&](const QString& name) { return dir + "/" + name; };
    const QString texture = QStringLiteral("Nori.2048/texture_00.png");

    // Two 1 GiB entries of zeros beside 24 MiB of random data stored as it is: the whole
    // archive's ratio stays below its limit, and neither entry is named by the model.
    QByteArray noise(24 << 20, Qt::Uninitialized);
    QRandomGenerator(75).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    std::vector<Piece> padded = demoPieces(demo);
    padded.push_back({"extra/zeros-1.bin", {}, Fw::GiB});
    padded.push_back({"extra/zeros-2.bin", {}, Fw::GiB});
    padded.push_back({"extra/noise.bin", noise, 0, true});
    if (!writeZip(at("padded.zip"), padded))
        return {};
    noise.clear();
    padded.clear();
    // 3 GiB of stored zeros: a file larger than any model archive, taking no disk.
    std::vector<Piece> sparse = demoPieces(demo);
    sparse.push_back({"extra/hole.bin", {}, 3 * Fw::GiB, true});
    if (!writeZip(at("sparse.zip"), sparse) || QFileInfo(at("sparse.zip")).size() <= 3 * Fw::GiB)
        return {};
    // A texture named 64 times.
    QByteArray modelJson = ArchiveFixtures::readFile(demo + "/Nori.model3.json");
    QByteArray names = "\"" + texture.toUtf8() + "\"";
    for (int i = 1; i < 64; ++i)
        names += ", \"" + texture.toUtf8() + "\"";
    modelJson.replace("\"" + texture.toUtf8() + "\"", names);
    // Archives cut off; one of 200 000 entries.
    if (!writeZip(at("whole.zip"), demoPieces(demo)))
        return {};
    const QByteArray wholeBytes = ArchiveFixtures::readFile(at("whole.zip"));
    for (const int percent : {10, 50, 99})
        ArchiveFixtures::writeFile(at(QStringLiteral("cut-%1.zip").arg(percent)),
                                   wholeBytes.left(wholeBytes.size() * percent / 100));
    std::vector<Piece> crowd = demoPieces(demo);
    for (int i = 0; i < 200000; ++i)
        crowd.push_back({"extra/" + std::to_string(i), {}});
    if (!writeZip(at("crowd.zip"), crowd))
        return {};
    if (!ArchiveFixtures::writeFile(at("frames-2000.gif"), gifOf(4999, {1, 1}, {2000, 2000})) ||
        !ArchiveFixtures::writeFile(at("frames-2200.gif"), gifOf(4999, {1, 1}, {2200, 2200})))
        return {};

    return {
        {"2 GiB of unnamed zeros beside stored noise", "model", at("padded.zip"), "ok"},
        {"sparse archive of 3 GiB", "model", at("sparse.zip"), "error:TooLarge(Archive larger than 2048 MiB)"},
        {"texture of 4 GiB", "model", demoFolderWith(demo, at("huge-texture"), {{texture, QByteArray()}}, 4 * Fw::GiB),
         "error:TooLarge(Texture file larger than 1088 MiB)"},
        {"GIF of 10 000 frames as texture", "model",
         demoFolderWith(demo, at("gif-texture"), {{texture, gifOf(10000, {1, 1}, {64, 64})}}),
         "error:InvalidTexture(Texture is not a PNG file)"},
        {"one texture named 64 times", "model",
         demoFolderWith(demo, at("texture-64"), {{"Nori.model3.json", modelJson}}), "ok"},
        {"PNG of 100 000 x 100 000 pixels", "model",
         demoFolderWith(demo, at("huge-png"), {{texture, pngDeclaring(100000, 100000)}}),
         "error:TooLarge(Texture larger than 16384 x 16384 pixels)"},
        {"archive cut at 10 %", "model", at("cut-10.zip"), "error:Damaged(Damaged archive)"},
        {"archive cut at 50 %", "model", at("cut-50.zip"), "error:Damaged(Damaged archive)"},
        {"archive cut at 99 %", "model", at("cut-99.zip"), "error:Damaged(Damaged archive)"},
        {"archive of 200 000 entries", "model", at("crowd.zip"),
         "error:TooManyEntries(Archive of more than 65536 entries)"},
        {"GIF of 4999 frames on a 2000 x 2000 screen", "image", at("frames-2000.gif"), "ok frames:4999"},
        {"GIF of 4999 frames on a 2200 x 2200 screen", "image", at("frames-2200.gif"), "ok frames:4999"},
    };
}

} // namespace HostileInputs
