// Arbitrary bytes as a model's icon: the "ico_" file of its folder that the model takes when
// its live settings name none, read by the model as any picture format. No crash, no read past
// a buffer, no leak, bounded memory.
#include <cstddef>
#include <cstdint>
#include <exception>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "FuzzSupport.h"
#include "QtFuzzSupport.h"
#include "framework/model/Icon.h"
#include "framework/model/Model.h"
#include "framework/model/ModelFiles.h"
#include "framework/model/testing/ModelIdReset.h"
#include "moc3writer/Moc3Writer.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
namespace moc3 = viza::moc3;

Fw::ModelFiles g_files;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietApplication("model_icon_fuzzer");
    fuzz::quietCore();
    fuzz::startQuietFramework();
    // Pictures larger than this are refused by their header before they are decoded.
    QImageReader::setAllocationLimit(64);
    const moc3::Moc3Image image = moc3::writeMoc3(moc3::sampleModel(6), {.version = 6});
    g_files.moc = "m.moc3";
    g_files.textures = {"t.png"};
    g_files.entries.insert("m.moc3", QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
    QImage picture(2, 2, QImage::Format_RGBA8888);
    picture.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    g_files.entries.insert("t.png", png);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fw::ModelFiles files = g_files;
    files.entries.insert("ico_model.png", QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        Fw::Model model;
        if (!model.setModelFiles(files))
            if (auto* icon = model.findChild<Fw::Icon*>())
                (void)icon->image().size();
    } catch (const std::exception&) {
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Fw::resetModelIdsForTesting();
    return 0;
}
