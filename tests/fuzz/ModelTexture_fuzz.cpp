// Arbitrary bytes as a model's texture, the way the program takes one: judged from its size and
// header by the loader (from an archive, within a small budget), kept by the model, and decoded
// once per distinct file as the renderer decodes it. No crash, no read past a buffer, no leak,
// and never more memory than the budget allows.
#include <archive.h>
#include <archive_entry.h>

#include <cstddef>
#include <cstdint>
#include <exception>

#include <QByteArray>

#include "FuzzSupport.h"
#include "QtFuzzSupport.h"
#include "framework/loading/ModelLoadRequest.h"
#include "framework/loading/ModelLoader.h"
#include "framework/model/Model.h"
#include "framework/model/TextureFile.h"
#include "framework/model/testing/ModelIdReset.h"
#include "moc3writer/Moc3Writer.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
namespace moc3 = viza::moc3;

QByteArray g_moc;

const QByteArray kModelJson = R"({"Version": 3, "FileReferences": {"Moc": "m.moc3",
  "Textures": ["t.png", "T.PNG", "t.png"]}})";

la_ssize_t append(archive*, void* client, const void* buffer, size_t length)
{
    static_cast<QByteArray*>(client)->append(static_cast<const char*>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

// A stored zip of the three files: the texture's bytes reach the loader as they are.
QByteArray zipOf(const QByteArray& texture)
{
    QByteArray zip;
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_zip_set_compression_store(a);
    archive_write_open2(a, &zip, nullptr, append, nullptr, nullptr);
    for (const auto& [name, data] : {std::pair{"model.model3.json", kModelJson}, {"m.moc3", g_moc}, {"t.png", texture}}) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, name);
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, data.size());
        archive_write_header(a, entry);
        archive_write_data(a, data.constData(), size_t(data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    return zip;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietApplication("model_texture_fuzzer");
    fuzz::quietCore();
    fuzz::startQuietFramework();
    const moc3::Moc3Image image = moc3::writeMoc3(moc3::sampleModel(6), {.version = 6});
    g_moc = QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray texture(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)Fw::readPngHeader(texture);

    Fw::LoadLimits limits;
    limits.budget = 64 * Fw::MiB;
    limits.maxTextureSide = 2048;
    Fw::ModelLoadRequest request;
    request.zipData = zipOf(texture);
    const auto files = Fw::loadModelFiles(request, nullptr, limits);
    if (files) {
        try {
            Fw::Model model;
            if (!model.setModelFiles(*files))
                for (int file = 0; file < model.textureFileCount(); ++file)
                    (void)model.textureFileImage(file).constBits();
        } catch (const std::exception&) {
            // A texture that is no PNG after all throws by design; the model is discarded.
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Fw::resetModelIdsForTesting();
    return 0;
}
