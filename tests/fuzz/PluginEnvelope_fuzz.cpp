// Random frames through the plug-in adapter's entry point: nothing crashes, and every frame
// ends in exactly one answer (an error at once, or the answer its handler gives) or in the
// connection being closed for breaking a limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>

#include "SignalTap.h"
#include "plugin/api/Adapter.h"
#include "plugin/api/Connection.h"

using namespace Vexalo::Orvena::PluginApi;

namespace {

struct CountingConnection : Connection
{
    int sends = 0;
    int closes = 0;
    void send(const QJsonDocument&) override { ++sends; }
    void closeWithCode(int) override { ++closes; }
};

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&)
{}

QCoreApplication* quietApplication()
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>("plugin_envelope_fuzzer"), nullptr};
    static QCoreApplication application(argc, argv);
    qInstallMessageHandler(dropMessage);
    return &application;
}

struct Harness
{
    Harness()
    {
        new SignalTap(
            &adapter, "Requested",
            [this](const QMetaMethod&, const QVariantList& arguments) {
                ++emitted;
                lastId = arguments.value(0).toInt();
            },
            &adapter);
    }
    QCoreApplication* application = quietApplication();
    Adapter adapter;
    int emitted = 0;
    int lastId = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Harness harness;
    CountingConnection connection;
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
