// viza-services: the maker's web services on one loopback port, for tests and local runs.
//
//   viza-services [--port N] [--<switch> value]...
//
// Prints "port N" once it listens. Switches (see StubSwitches) can also be changed while it
// runs with GET /_stub/set?name=value; GET /_stub/log lists the requests it has seen.
#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include "HttpServer.h"
#include "StubServices.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    StubSwitches switches;
    quint16 port = 0;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (!args.at(i).startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "viza-services: unexpected argument %s\n", qPrintable(args.at(i)));
            return 2;
        }
        const QString name = args.at(i).mid(2);
        const bool hasValue = i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--"));
        const QString value = hasValue ? args.at(++i) : QString();
        if (name == QLatin1String("port")) {
            port = static_cast<quint16>(value.toUInt());
            continue;
        }
        if (!switches.set(name, value)) {
            std::fprintf(stderr, "viza-services: unknown switch or bad value --%s\n", qPrintable(name));
            return 2;
        }
    }
    StubServices services(switches);
    HttpServer server([&services](const HttpRequest& request) { return services.handle(request); });
    if (!server.listen(port)) {
        std::fprintf(stderr, "viza-services: cannot listen on port %u\n", unsigned(port));
        return 1;
    }
    services.setPort(server.port());
    std::printf("port %u\n", unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
