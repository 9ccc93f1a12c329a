// Whole models through the loading pipeline: the demo character's files changed every way,
// packed as a zip (and, for some inputs, laid out as a folder) and loaded with the load's
// memory budget, then built into a model that runs a few frames and has its textures decoded.
// One input in four is taken as the bytes of an archive itself. The run's own limits
// (-rss_limit_mb, -malloc_limit_mb) hold the pipeline to its budget.
//
// An input is a list of files, each: one byte of flags, a two-byte name length, the name, a
// four-byte data length, the data (lengths little-endian); the seed corpus holds the demo
// character in that form.
#include <archive.h>
#include <archive_entry.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FuzzSupport.h"
#include "QtFuzzSupport.h"
#include "framework/files/PathContainment.h"
#include "framework/loading/ModelLoadRequest.h"
#include "framework/loading/ModelLoader.h"
#include "framework/model/Model.h"
#include "framework/model/testing/ModelIdReset.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;

struct File
{
    QString name;
    QByteArray data;
};

std::vector<File> parse(const std::uint8_t* data, std::size_t size)
{
    std::vector<File> files;
    std::size_t at = 0;
    const auto number = [&](int bytes) -> std::optional<std::size_t> {
        if (at + std::size_t(bytes) > size)
            return std::nullopt;
        std::size_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::size_t(data[at + std::size_t(i)]) << (8 * i);
        at += std::size_t(bytes);
        return value;
    };
    while (files.size() < 256) {
        const auto flags = number(1);
        const auto nameLength = number(2);
        if (!flags || !nameLength || at + *nameLength > size)
            break;
        const char* name = reinterpret_cast<const char*>(data + at);
        at += *nameLength;
        const auto dataLength = number(4);
        if (!dataLength)
            break;
        const std::size_t available = std::min(*dataLength, size - at);
        files.push_back({QString::fromUtf8(name, qsizetype(*nameLength)),
                         QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(available))});
        at += available;
    }
    return files;
}

la_ssize_t append(archive*, void* client, const void* buffer, size_t length)
{
    static_cast<QByteArray*>(client)->append(static_cast<const char*>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

// Stored, so that the files' bytes reach the loader as the input has them.
QByteArray zipOf(const std::vector<File>& files)
{
    QByteArray zip;
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_zip_set_compression_store(a);
    archive_write_open2(a, &zip, nullptr, append, nullptr, nullptr);
    for (const File& file : files) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, file.name.toUtf8().constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, file.data.size());
        archive_write_header(a, entry);
        archive_write_data(a, file.data.constData(), size_t(file.data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    return zip;
}

Fw::LoadLimits limits()
{
    Fw::LoadLimits limits;
    limits.budget = 256 * Fw::MiB;
    limits.maxTextureSide = 2048;
    limits.maxSideFileSize = 16 * Fw::MiB;
    return limits;
}

void build(const Fw::ModelLoadRequest& request)
{
    const auto files = Fw::loadModelFiles(request, nullptr, limits());
    if (!files)
        return;
    try {
        Fw::Model model;
        if (!model.setModelFiles(*files)) {
            for (int frame = 0; frame < 3; ++frame)
                model.update(frame == 0 ? 0 : 33'000'000, 60.0f);
            for (int file = 0; file < model.textureFileCount(); ++file)
                (void)model.textureFileImage(file).constBits();
        }
    } catch (const std::exception&) {
        // A damaged display-information file throws by design; the model is discarded.
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietApplication("model_pipeline_fuzzer");
    fuzz::quietCore();
    fuzz::startQuietFramework();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint32_t hash = fuzz::fold(data, size);
    Fw::ModelLoadRequest request;
    if ((hash & 3) == 0) {
        request.zipData = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
        build(request);
    } else {
        const std::vector<File> files = parse(data, size);
        request.zipData = zipOf(files);
        build(request);
        if ((hash & 3) == 1) {
            // The same files as a folder, each where it may lie.
            QTemporaryDir folder;
            for (const File& file : files) {
                const auto target = Fw::containedWritePath(folder.path(), file.name);
                if (!target || !QDir().mkpath(QFileInfo(*target).path()))
                    continue;
                QFile out(*target);
                if (out.open(QIODevice::WriteOnly))
                    out.write(file.data);
            }
            Fw::ModelLoadRequest dir;
            dir.path = folder.path();
            build(dir);
        }
    }
    Fw::resetModelIdsForTesting();
    return 0;
}
