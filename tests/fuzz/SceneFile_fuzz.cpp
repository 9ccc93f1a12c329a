// Any byte string as a scene file: read into a layout or refused with its reason, never a crash,
// a hang or a leak; a layout that is read writes out and reads back to the same counts, and every
// picture text either becomes a local file or resource URL or is refused. The same bytes as a
// file go through the reading that applying a scene does before the scene changes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QtGlobal>

#include "core/scene/SceneApply.h"
#include "core/scene/SceneFile.h"

namespace {

using namespace Vexalo::Orvena::Viza;

void silent(QtMsgType, const QMessageLogContext&, const QString&) {}

bool localOrResource(const QJsonObject& window)
{
    for (const char* key : {"image", "video"}) {
        const QString text = window.value(QLatin1String(key)).toString();
        if (!text.isEmpty() && !QUrl(text).isLocalFile() && !text.startsWith(QLatin1String("qrc:")))
            return false;
    }
    return true;
}

void readForApply(const QByteArray& bytes)
{
    static QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("input.scene.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    const SceneApplyReading reading = readSceneForApply(path);
    if (!reading.layout) {
        if (reading.result.errorBoxes.isEmpty())
            std::abort(); // a refusal always says why
        return;
    }
    for (const ItemGroupSetting& item : reading.layout->itemGroups) {
        if (item.modelIndex < -1 || item.modelIndex >= reading.layout->modelGroups.size())
            std::abort();
    }
    if (reading.result.mainWindow && !localOrResource(*reading.result.mainWindow))
        std::abort();
    for (const QString& script : reading.result.enabledScriptPaths.value_or(QStringList()))
        if (!QFileInfo(script).isAbsolute())
            std::abort();
}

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
    readForApply(bytes);
    return 0;
}
