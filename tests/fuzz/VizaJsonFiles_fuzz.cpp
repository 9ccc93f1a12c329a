// A .viza.json and the files it names, through the model loader and the model build: the
// input is the live settings, then (after each "\n--\n") the bytes of the motions, expressions,
// scripts and icon they name, in that order. Names that leave the model, name nothing, repeat
// or clash with the .model3.json's own files are all fair. No crash, no read past a buffer, no
// leak, and the model goes on to run a few frames.
#include <cstddef>
#include <cstdint>
#include <exception>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "FuzzSupport.h"
#include "QtFuzzSupport.h"
#include "framework/loading/ModelLoader.h"
#include "framework/model/Model.h"
#include "framework/model/testing/ModelIdReset.h"
#include "framework/vizasettings/VizaJson.h"
#include "moc3writer/Moc3Writer.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
namespace moc3 = viza::moc3;

QList<Fw::ArchiveEntry> g_model;

const QByteArray kModelJson = R"({"Version": 3, "FileReferences": {"Moc": "m.moc3", "Textures": ["t.png"],
  "Motions": {"Idle": [{"File": "idle.motion3.json"}]},
  "Expressions": [{"Name": "Smile", "File": "smile.exp3.json"}]}})";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietApplication("viza_json_files_fuzzer");
    fuzz::quietCore();
    fuzz::startQuietFramework();
    const moc3::Moc3Image image = moc3::writeMoc3(moc3::sampleModel(6), {.version = 6});
    QImage picture(2, 2, QImage::Format_RGBA8888);
    picture.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    g_model = {{"model/model.model3.json", kModelJson},
               {"model/m.moc3", QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()))},
               {"model/t.png", png}};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    // Parts are separated by a line "--".
    QList<QByteArray> pieces{QByteArray()};
    for (const QByteArray& line : parts) {
        if (line == "--")
            pieces.append(QByteArray());
        else
            pieces.last() += line + '\n';
    }
    Fw::VizaSettingsDocument document;
    try {
        document = Fw::convertVizaJson(pieces.first());
    } catch (const std::exception&) {
        return 0;
    }
    QStringList names;
    for (const Fw::MotionProperty& motion : document.motions)
        names.append(motion.fileKey);
    for (const Fw::ExpressionProperty& expression : document.expressions)
        names.append(expression.fileKey);
    names += document.scripts;
    names.append(document.model.icon);
    names.append(document.item.icon);

    QList<Fw::ArchiveEntry> entries = g_model;
    entries.append({"model/model.viza.json", pieces.first()});
    for (qsizetype i = 0; i < names.size() && i + 1 < pieces.size(); ++i)
        entries.append({"model/" + names[i], pieces[i + 1]});
    if (const auto files = Fw::loadModelFilesFromZip(entries, nullptr)) {
        try {
            Fw::Model model;
            if (!model.setModelFiles(*files))
                for (int frame = 0; frame < 3; ++frame)
                    model.update(frame == 0 ? 0 : 33'000'000, 60.0f);
        } catch (const std::exception&) {
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Fw::resetModelIdsForTesting();
    return 0;
}
