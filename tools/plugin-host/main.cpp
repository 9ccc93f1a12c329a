// viza-plugin-host: the plug-in API's adapter and server on a loopback port, for the
// conformance suite and for trying a plug-in by hand. It prints "port N" once it listens, then
// one JSON line per request signal the adapter emits (what the plug-in manager would be
// handed), and answers each request from a table of fixed records instead of the live core.
// Lines on standard input steer it (see Responder.h). With --live it serves the live core with
// the real plug-in manager and the demo character instead (see LiveHost.h).
#include <cstdio>
#include <cstdlib>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImageReader>

#include "LiveHost.h"
#include "Responder.h"
#include "framework/FrameworkStartup.h"
#include "plugin/api/Adapter.h"
#include "plugin/api/WebSocketServer.h"

using namespace Vexalo::Orvena::PluginApi;

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    // The program's own bound on decoded pictures: a plug-in's icon that claims a huge size
    // stays null instead of exhausting memory.
    QImageReader::setAllocationLimit(1024);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to try first (0: any free one)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    parser.addOption(portOption);
    const QCommandLineOption liveOption(QStringLiteral("live"),
                                        QStringLiteral("Serve the live core with the demo character."));
    parser.addOption(liveOption);
    parser.process(application);

    if (parser.isSet(liveOption)) {
        Vexalo::Orvena::Framework::startFramework();
        int status = 1;
        {
            LiveHost host;
            if (host.start(quint16(parser.value(portOption).toUInt()))) {
                std::printf("port %u\n", unsigned(host.port()));
                std::fflush(stdout);
                status = application.exec();
            }
        }
        Vexalo::Orvena::Framework::disposeFramework();
        return status;
    }

    auto* adapter = new Adapter;
    auto* server = new WebSocketServer(adapter);
    server->listen(quint16(parser.value(portOption).toUInt()), true);
    if (!server->isListening()) {
        std::fprintf(stderr, "[viza-plugin-host] cannot listen\n");
        return 1;
    }
    Responder responder(adapter, server);
    std::printf("port %u\n", unsigned(server->serverPort()));
    std::fflush(stdout);
    const int status = application.exec();
    delete adapter;
    return status;
}
