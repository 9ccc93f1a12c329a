// Any byte string as a .viza.json: read leniently or refused with an exception, never a crash, a
// hang or a leak; what is read writes out and reads back, and a loaded document evaluates for a
// few frames to finite or absent values.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include <QByteArray>
#include <QtGlobal>

#include "framework/vizasettings/VizaJson.h"
#include "framework/vizasettings/VizaSettings.h"

namespace {

using namespace Vexalo::Orvena::Framework;

void silent(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(silent), true);
    (void)quiet;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    VizaSettingsDocument document;
    try {
        readVizaJson(bytes, document);
    } catch (const std::exception&) {
        return 0;
    }
    (void)document.isValid();
    const QByteArray written = writeVizaJson(document);
    VizaSettingsDocument again;
    try {
        readVizaJson(written, again);
    } catch (const std::exception&) {
        std::abort(); // the writer's own output must read back
    }

    VizaSettings settings;
    try {
        settings.loadJson(bytes);
    } catch (const std::exception&) {
        return 0;
    }
    SourceParameters values;
    values.insert(QStringLiteral("FaceAngleX"), 10.0f);
    values.insert(QStringLiteral("EyeOpenLeft"), 0.5f);
    values.insert(QStringLiteral("MouthOpen"), 0.25f);
    for (int frame = 0; frame < 4; ++frame) {
        const auto result = settings.evaluate(16, values, 0.25f * float(frame));
        for (auto it = result.cbegin(); it != result.cend(); ++it)
            if (!std::isfinite(it.value()))
                std::abort();
    }
    (void)settings.toJson();
    return 0;
}
