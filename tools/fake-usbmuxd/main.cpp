// viza-fake-usbmuxd: plays the USB multiplexer service for tests and for trying the USB phone
// side by hand. Devices come and go as a script says; Connect is tunnelled to a local TCP port
// where a fake phone app listens.
//
//   viza-fake-usbmuxd (--socket PATH | --tcp PORT) [--listen-result N|none] [--split A,B,...] SCRIPT
//
// Script lines (a "-" script is read from standard input):
//   attach ID [APP_PORT]     a USB device; its phone app listens on APP_PORT (0: not running)
//   bare ID                  a device without Properties
//   app ID APP_PORT          the app of that device now listens on APP_PORT
//   detach ID | pair ID
//   wait MS
// It keeps serving until it is stopped.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <locale.h>

#include "fake-usbmuxd/FakeUsbmuxd.h"

using Vexalo::Orvena::Tools::FakeUsbmuxd;

namespace {

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool run(FakeUsbmuxd& daemon, const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.first().startsWith(QLatin1Char('#')))
        return true;
    const QString& command = words.first();
    const int id = words.value(1).toInt();
    const quint16 port = quint16(words.value(2).toUInt());
    if (command == QLatin1String("attach") && words.size() >= 2)
        daemon.attach(id, FakeUsbmuxd::usbProperties(), port);
    else if (command == QLatin1String("bare") && words.size() == 2)
        daemon.attach(id, std::nullopt);
    else if (command == QLatin1String("app") && words.size() == 3)
        daemon.setAppPort(id, port);
    else if (command == QLatin1String("detach") && words.size() == 2)
        daemon.detach(id);
    else if (command == QLatin1String("pair") && words.size() == 2)
        daemon.pair(id);
    else if (command == QLatin1String("wait") && words.size() == 2)
        wait(id);
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    setlocale(LC_CTYPE, "C.UTF-8");
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"socket", "UNIX socket to listen on.", "path"});
    parser.addOption({"tcp", "Loopback TCP port to listen on.", "port"});
    parser.addOption({"listen-result", "Number of the Result to Listen, or none.", "n", "0"});
    parser.addOption({"split", "Offsets at which control frames are cut.", "list"});
    parser.addPositionalArgument("script", "Script file, or - for standard input.");
    parser.process(app);
    if (parser.positionalArguments().size() != 1 || parser.isSet("socket") == parser.isSet("tcp")) {
        std::fprintf(stderr, "viza-fake-usbmuxd: one of --socket and --tcp, and one script expected\n");
        return 2;
    }

    FakeUsbmuxd daemon;
    const QString result = parser.value("listen-result");
    daemon.setListenResult(result == QLatin1String("none") ? std::nullopt : std::optional<int>(result.toInt()));
    QList<int> split;
    for (const QString& offset : parser.value("split").split(QLatin1Char(','), Qt::SkipEmptyParts))
        split.append(offset.toInt());
    daemon.setSplitPoints(split);
    const bool listening = parser.isSet("socket") ? daemon.listenLocal(parser.value("socket"))
                                                  : daemon.listenTcp(QHostAddress::LocalHost, quint16(parser.value("tcp").toUInt()));
    if (!listening) {
        std::fprintf(stderr, "viza-fake-usbmuxd: cannot listen\n");
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    QObject::connect(&daemon, &FakeUsbmuxd::connectReceived, [](int id, int port) {
        std::printf("connect %d %d\n", id, port);
        std::fflush(stdout);
    });

    QFile file;
    const QString path = parser.positionalArguments().first();
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly | QIODevice::Text)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly | QIODevice::Text));
    if (!opened) {
        std::fprintf(stderr, "viza-fake-usbmuxd: cannot read %s\n", qPrintable(path));
        return 1;
    }
    QTextStream script(&file);
    int lineNo = 0;
    while (!script.atEnd()) {
        const QString line = script.readLine();
        ++lineNo;
        if (!run(daemon, line)) {
            std::fprintf(stderr, "viza-fake-usbmuxd: line %d not understood: %s\n", lineNo, qPrintable(line));
            return 2;
        }
    }
    return app.exec();
}
