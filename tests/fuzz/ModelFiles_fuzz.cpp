// Arbitrary bytes as a .model3.json, read into a model's file record (as a folder's and as
// an archive's model file) and built into a model that then runs a few frames. Every file
// the document names is given bytes: the moc and texture of a small model for the names the
// sample uses, small valid side files for the others. No crash, no hang, no leak, whatever
// the document names and however often.
#include <cstddef>
#include <cstdint>
#include <exception>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include "FuzzSupport.h"
#include "QtFuzzSupport.h"
#include "framework/FrameworkStartup.h"
#include "framework/loading/ModelLoader.h"
#include "framework/model/Model.h"
#include "framework/model/testing/ModelIdReset.h"
#include "moc3writer/Moc3Writer.h"
#include "sdk/framework/MorvexFramework.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
namespace moc3 = viza::moc3;

QByteArray g_moc;
QByteArray g_png;

const QByteArray kMotion = R"({
  "Version": 3,
  "Meta": {"Duration": 1,
    "Fps": 30,
    "Loop": true,
    "CurveCount": 1,
    "TotalSegmentCount": 1,
    "TotalPointCount": 2,
    "UserDataCount": 0,
    "TotalUserDataSize": 0
  },
  "Curves": [{"Target": "Parameter", "Id": "ParamAngleX", "Segments": [0, 0, 0, 1, 30
  ]}]
})";
const QByteArray kExpression = R"({"Type": "Vexalo Expression", "Parameters": [{"Id": "ParamAngleX", "Value": 5
}]})";
const QByteArray kPose = R"({"Groups": [[{"Id": "PartFace", "Link": []}, {"Id": "PartHidden", "Link": []}]]})";
const QByteArray kDisplayInfo = R"({"Version": 3, "Parts": [{"Id": "PartFace", "Name": "Face"}]})";

void setUp()
{
    fuzz::quietApplication("model_files_fuzzer");
    fuzz::quietCore();
    fuzz::startQuietFramework();
    const moc3::Moc3Image image = moc3::writeMoc3(moc3::sampleModel(6), {.version = 6});
    g_moc = QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    QImage picture(2, 2, QImage::Format_RGBA8888);
    picture.fill(Qt::white);
    QBuffer buffer(&g_png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
}

// Bytes for every name the record holds, by the kind of file its name suggests.
void fillEntries(Fw::ModelFiles& files)
{
    const auto give = [&files](const std::string& name, const QByteArray& bytes) {
        files.entries.insert(QString::fromStdString(name), bytes);
    };
    give(files.moc, g_moc);
    for (const std::string& texture : files.textures)
        give(texture, g_png);
    for (const Fw::MotionFileEntry& motion : files.motions)
        give(motion.file, kMotion);
    for (const Fw::ExpressionFileEntry& expression : files.expressions)
        give(expression.file, kExpression);
    if (files.pose)
        give(*files.pose, kPose);
    if (files.displayInfo)
        give(*files.displayInfo, kDisplayInfo);
}

void build(const Fw::ModelFiles& files)
{
    try {
        Fw::Model model;
        if (!model.setModelFiles(files))
            for (int frame = 0; frame < 3; ++frame)
                model.update(frame == 1 ? 0 : 33'000'000, 60.0f);
    } catch (const std::exception&) {
        // A texture of the wrong kind throws by design; the model is discarded.
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (setUp(), true);
    (void)ready;
    const char* text = reinterpret_cast<const char*>(data);

    Fw::ModelFiles files;
    if (Fw::parseModelJson(files, text, static_cast<qint64>(size)) == Fw::ModelJsonParseResult::Success) {
        fillEntries(files);
        build(files);
    }

    // The same document as an archive's model file, beside the moc and texture it may name.
    QList<Fw::ArchiveEntry> entries{{"model/model.model3.json", QByteArray(text, static_cast<qsizetype>(size))},
                                    {"model/model.moc3", g_moc},
                                    {"model/texture.png", g_png}};
    if (const auto record = Fw::loadModelFilesFromZip(entries, nullptr))
        build(*record);

    // Both models are gone; without this a long run would use up the model ids after some
    // thousand inputs, and every later input would stop at the model's construction.
    Fw::resetModelIdsForTesting();
    return 0;
}
