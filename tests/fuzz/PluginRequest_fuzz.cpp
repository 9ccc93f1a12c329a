// Random Data for every request method: the first byte picks the method, the second the
// sender's version, the rest is the Data object (a value that is no object is put under every
// key the requests read, so each reader also meets the wrong type). Nothing crashes, and each
// request gives exactly one signal, or one error for a method that is no request.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

#include "PluginFuzzSupport.h"

using namespace Vexalo::Orvena::PluginApi;

namespace {

const char* const dataKeys[] = {
    "Name",
    "Developer",
    "Version",
    "Icon",
    "IsTrackingDevice",
    "Token",
    "PluginPath",
    "Delay",
    "Enabled",
    "ModelId",
    "VizaParameterIds",
    "VizaParameterValues",
    "Overwrite",
    "Time",
    "VizaParameters",
    "MorvexParameterIds",
    "MorvexParameterValues",
    "TrackingParameterValues",
    "ModelPaths",
    "ModelPath",
    "IconPath",
    "SceneId",
    "MultiplyColor",
    "ScreenColor",
    "PartIds",
    "DrawableIds",
    "Key",
    "Absolute",
    "InterpolationType",
    "PositionX",
    "PositionY",
    "Scale",
    "Rotation",
    "MotionPath",
    "ExpressionPath",
    "ItemPath",
    "ItemId",
    "EffectId",
    "EffectParameterValues",
    "GroupId",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    static fuzz::AdapterHarness harness;
    static const QMetaEnum methods = QMetaEnum::fromType<Method::Enum>();
    static const char* const versions[] = {"1.0.0", "1.0.1", "1.2.0", "1"};

    const QByteArray rest = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const QJsonDocument document = QJsonDocument::fromJson(rest);
    QJsonObject payload;
    if (document.isObject()) {
        payload = document.object();
    } else {
        const QJsonValue value =
            document.isArray() ? QJsonValue(document.array()) : QJsonValue(QString::fromUtf8(rest));
        for (const char* key : dataKeys)
            payload.insert(QLatin1String(key), value);
    }
    const int method = data[0] % methods.keyCount();
    // Delay tests would wait; they are the envelope fuzzer's.
    if (method == Method::DelayTest)
        return 0;
    const QJsonObject envelope{{QStringLiteral("xWPlugin"), QLatin1String(versions[data[1] % 4])},
                               {QStringLiteral("Id"), QStringLiteral("f")},
                               {QStringLiteral("Type"), QStringLiteral("Request")},
                               {QStringLiteral("Method"), QLatin1String(methods.key(method))},
                               {QStringLiteral("Data"), payload}};

    fuzz::CountingConnection connection;
    harness.emitted = 0;
    const bool handled = harness.adapter.handleMessage(&connection, QJsonDocument(envelope));
    if (connection.closes > 0) {
        // Too many registrations: refused by closing, nothing else.
        if (handled || connection.sends != 0 || harness.emitted != 0)
            std::abort();
    } else if (handled) {
        if (harness.emitted != 1 || connection.sends != 0)
            std::abort();
        harness.adapter.respondGetModels(harness.lastId, {});
        if (connection.sends != 1)
            std::abort();
    } else if (harness.emitted != 0 || connection.sends != 1) {
        std::abort();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
