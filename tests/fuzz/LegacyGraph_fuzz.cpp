// Any byte string as an old node-graph live-settings document: its graphs read or refused with
// an exception, and converted into a current document that the reader takes or refuses, never
// a crash, a hang, a leak or an object read as another type.

#include <cstddef>
#include <cstdint>
#include <exception>

#include <QByteArray>
#include <QtGlobal>

#include "framework/vizasettings/AnimationSettings.h"
#include "framework/vizasettings/LegacyGraphMigration.h"
#include "framework/vizasettings/VizaJson.h"

namespace {

using namespace Vexalo::Orvena::Framework;

void silent(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(silent), true);
    (void)quiet;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    // The graphs straight from the text, as the archive reader sees them.
    try {
        if (const auto settings = loadAnimationSettings(bytes)) {
            std::size_t nodes = 0;
            for (const auto& graph : settings->graphs)
                if (graph)
                    for (const auto& node : graph->nodes)
                        nodes += node ? node->connections.size() + nodeTypeName(node.get()).size() : 1;
            (void)nodes;
            (void)graphToConnections(*settings);
        }
    } catch (const std::exception&) {
    }

    // The whole document through the migration and the current reader.
    QByteArray converted;
    try {
        converted = legacyGraphMigration(bytes, 3, 0);
    } catch (const std::exception&) {
        return 0;
    }
    try {
        VizaSettingsDocument document;
        readVizaJson(converted, document);
        (void)document.isValid();
    } catch (const std::exception&) {
    }
    return 0;
}
