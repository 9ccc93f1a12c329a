#pragma once
// What the plug-in API's fuzz targets share: a connection that counts what the adapter does
// with it, and an adapter whose request signals are counted, with the id of the last one.
#include <cstdlib>

#include <QGuiApplication>
#include <QJsonDocument>

#include "ProcessFolder.h"
#include "SignalTap.h"
#include "plugin/api/Adapter.h"
#include "plugin/api/Connection.h"

namespace fuzz {

using namespace Vexalo::Orvena::PluginApi;

struct CountingConnection : Connection
{
    int sends = 0;
    int closes = 0;
    void send(const QJsonDocument&) override { ++sends; }
    void closeWithCode(int) override { ++closes; }
};

inline void dropPluginMessage(QtMsgType, const QMessageLogContext&, const QString&)
{}

// A GUI application on the offscreen platform (the key sequence reader needs one), quiet.
inline QCoreApplication* quietGuiApplication()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    runtimeIn(processFolder("plugin_fuzzer"));
    static int argc = 1;
    static char* argv[] = {const_cast<char*>("plugin_fuzzer"), nullptr};
    static QGuiApplication application(argc, argv);
    qInstallMessageHandler(dropPluginMessage);
    return &application;
}

struct AdapterHarness
{
    AdapterHarness()
    {
        // A tracking request is told twice, as its values and as their table for whoever still
        // takes the table; it is one request all the same.
        new SignalTap(
            &adapter, "Requested",
            [this](const QMetaMethod& method, const QVariantList& arguments) {
                if (method == QMetaMethod::fromSignal(&Adapter::setTrackingParameterValuesRequested))
                    return;
                ++emitted;
                lastId = arguments.value(0).toInt();
            },
            &adapter);
    }
    QCoreApplication* application = quietGuiApplication();
    Adapter adapter;
    int emitted = 0;
    int lastId = 0;
};

} // namespace fuzz
