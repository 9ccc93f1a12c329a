// viza-llm-fixture: an OpenAI-compatible LLM server on a loopback port, for tests. It answers
// POST /chat/completions (server-sent events or one JSON object) and GET /models, with switches
// for chunk boundaries, line ends, error objects, delays, stalls, statuses and redirects.
//
//   viza-llm-fixture [--port N] [--<switch> value]...
//
// Prints "port N" once it listens. Switches (see LlmFixtureSwitches) can be changed while it
// runs with GET /_fixture/set?name=value; GET /_fixture/log lists the requests it has seen with
// their headers and bodies.
#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include "LlmFixture.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LlmFixtureSwitches switches;
    quint16 port = 0;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (!args.at(i).startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "viza-llm-fixture: unexpected argument %s\n", qPrintable(args.at(i)));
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
            std::fprintf(stderr, "viza-llm-fixture: unknown switch or bad value --%s\n", qPrintable(name));
            return 2;
        }
    }
    LlmFixture fixture(switches);
    if (!fixture.listen(port)) {
        std::fprintf(stderr, "viza-llm-fixture: cannot listen on port %u\n", unsigned(port));
        return 1;
    }
    std::printf("port %u\n", unsigned(fixture.port()));
    std::fflush(stdout);
    return app.exec();
}
