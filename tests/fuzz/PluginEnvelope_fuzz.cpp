// Random frames through the plug-in adapter's entry point: nothing crashes, and every frame
// ends in exactly one answer (an error at once, or the answer its handler gives) or in the
// connection being closed for breaking a limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>

#include "PluginFuzzSupport.h"

using namespace Vexalo::Orvena::PluginApi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::AdapterHarness harness;
    fuzz::CountingConnection connection;
    harness.emitted = 0;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    const bool handled = harness.adapter.handleMessage(&connection, document);
    if (connection.closes > 0) {
        if (handled || connection.sends != 0 || harness.emitted != 0)
            std::abort();
    } else if (!handled) {
        if (connection.sends != 1 || harness.emitted != 0)
            std::abort();
    } else {
        if (harness.emitted > 1)
            std::abort();
        if (harness.emitted == 1) {
            if (connection.sends != 0)
                std::abort();
            harness.adapter.respondGetScenes(harness.lastId, {});
            harness.adapter.sendInvalidDataError(harness.lastId);
        }
        // A delay test: answered at once (a negative delay) or still waiting, which the end
        // of the connection ends.
        if (connection.sends > 1)
            std::abort();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
