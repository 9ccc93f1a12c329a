// Any byte string as a scene file: read into a layout or refused with its reason, never a crash,
// a hang or a leak; a layout that is read writes out and reads back to the same counts, and every
// picture text either becomes a local file or resource URL or is refused.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

#include "core/scene/SceneFile.h"

namespace {

using namespace Vexalo::Orvena::Viza;

void silent(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(silent), true);
    (void)quiet;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    for (const bool resolve : {true, false}) {
        auto layout = sceneLayoutFromJson(root, resolve);
        if (!layout)
            continue;
        auto again = sceneLayoutFromJson(sceneLayoutToJson(*layout, false), false);
        if (!again || again->modelGroups.size() != layout->modelGroups.size()
            || again->itemGroups.size() != layout->itemGroups.size())
            std::abort();
        for (int i = 0; i < again->itemGroups.size(); ++i) {
            const int index = again->itemGroups[i].modelIndex;
            if (index < -1 || index >= again->modelGroups.size())
                std::abort();
        }
    }
    const QJsonObject window = root.value(QLatin1String("mainWindow")).toObject();
    for (const char* key : {"image", "video"}) {
        const QString text = window.value(QLatin1String(key)).toString();
        auto url = sceneMediaUrl(text);
        if (url && !url->isEmpty() && !url->isLocalFile() && !text.startsWith(QLatin1String("qrc:")))
            std::abort();
    }
    return 0;
}
