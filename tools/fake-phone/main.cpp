// viza-fake-phone: plays a phone app's part on UDP for tests and for trying the phone server by
// hand. It sends the lines of a script and prints every message that comes back.
//
//   viza-fake-phone [--from ADDRESS] [--port N] [--to HOST:PORT] [--version MAJOR.MINOR]
//                   [--linger MS] [--tunnel PORT] [--fetch] SCRIPT
//
// --tunnel makes it the app behind the USB multiplexer: it listens on that loopback TCP port
// and answers each Request with the latest message the script gave for the address asked for.
// --fetch makes it fetch a model whose transfer port the program sends, printing its sizes.
//
// Script lines (a "-" script is read from standard input):
//   name TEXT                    user name
//   face UUID COUNT INTERVAL_MS  COUNT rounds of blend shapes and calculated values
//   found 0|1                    face found flag
//   push|release|click KEY...    buttons
//   send TAIL [i:N|f:X|s:TEXT]...  any message under the tracker address
//   raw HEX                      bytes as they are
//   wait MS
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <locale.h>

#include "fake-phone/FakePhone.h"

using Vexalo::Orvena::Tools::FakePhone;

namespace {

QVariant typedArgument(const QString& text)
{
    if (text.startsWith(QLatin1String("i:")))
        return QVariant(text.mid(2).toInt());
    if (text.startsWith(QLatin1String("f:")))
        return QVariant(text.mid(2).toFloat());
    return QVariant(text.startsWith(QLatin1String("s:")) ? text.mid(2) : text);
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// False on a line it cannot understand.
bool run(FakePhone& phone, const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.first().startsWith(QLatin1Char('#')))
        return true;
    const QString& command = words.first();
    const QStringList rest = words.mid(1);
    if (command == QLatin1String("name"))
        return phone.sendUserName(rest.join(QLatin1Char(' ')));
    if (command == QLatin1String("face") && rest.size() == 3) {
        for (int i = 0; i < rest[1].toInt(); ++i) {
            const float value = float(i % 10) / 10.0f;
            phone.sendBlendShapes(rest[0], value);
            phone.sendParameters(rest[0], value);
            wait(rest[2].toInt());
        }
        return true;
    }
    if (command == QLatin1String("found") && rest.size() == 1)
        return phone.sendFaceFound(rest[0] != QLatin1String("0"));
    if (command == QLatin1String("push") || command == QLatin1String("release") || command == QLatin1String("click")) {
        QVariantList keys;
        for (const QString& key : rest)
            keys.append(QVariant(key));
        const char* tail = command == QLatin1String("push")      ? "Actions/Pushed"
                           : command == QLatin1String("release") ? "Actions/Released"
                                                                 : "Actions/Clicked";
        return phone.send(QString::fromLatin1(tail), keys);
    }
    if (command == QLatin1String("send") && !rest.isEmpty()) {
        QVariantList arguments;
        for (const QString& word : rest.mid(1))
            arguments.append(typedArgument(word));
        return phone.send(rest[0], arguments);
    }
    if (command == QLatin1String("raw") && rest.size() == 1)
        return phone.sendRaw(QByteArray::fromHex(rest[0].toLatin1()));
    if (command == QLatin1String("wait") && rest.size() == 1) {
        wait(rest[0].toInt());
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    setlocale(LC_CTYPE, "C.UTF-8");
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"from", "Address to send from.", "address", "127.0.0.1"});
    parser.addOption({"port", "Port to send from (0: any).", "port", "0"});
    parser.addOption({"to", "The phone server.", "host:port", "127.0.0.1:54321"});
    parser.addOption({"version", "The app version sent in every message.", "major.minor", "1.2"});
    parser.addOption({"linger", "How long to keep listening after the script.", "ms", "500"});
    parser.addOption({"tunnel", "Listen for tunnels on this loopback TCP port.", "port"});
    parser.addOption({"fetch", "Fetch models the program offers."});
    parser.addPositionalArgument("script", "Script file, or - for standard input.");
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "viza-fake-phone: one script expected\n");
        return 2;
    }

    FakePhone phone;
    const QStringList to = parser.value("to").split(QLatin1Char(':'));
    const QStringList version = parser.value("version").split(QLatin1Char('.'));
    if (to.size() != 2 || version.size() != 2) {
        std::fprintf(stderr, "viza-fake-phone: --to takes host:port and --version major.minor\n");
        return 2;
    }
    phone.setTarget(QHostAddress(to[0]), quint16(to[1].toUInt()));
    phone.setVersion(version[0].toInt(), version[1].toInt());
    if (!phone.bind(QHostAddress(parser.value("from")), quint16(parser.value("port").toUInt()))) {
        std::fprintf(stderr, "viza-fake-phone: cannot bind %s\n", qPrintable(parser.value("from")));
        return 1;
    }
    if (parser.isSet("tunnel") && !phone.listenTunnel(quint16(parser.value("tunnel").toUInt()))) {
        std::fprintf(stderr, "viza-fake-phone: cannot listen on %s\n", qPrintable(parser.value("tunnel")));
        return 1;
    }
    phone.setFetchMode(parser.isSet("fetch"));
    QObject::connect(&phone, &FakePhone::modelFetched, [&phone] {
        const FakePhone::FetchedModel model = phone.fetched().last();
        std::printf("fetched %s %s %lld\n", qPrintable(model.name), qPrintable(model.baseName), qlonglong(model.data.size()));
        std::fflush(stdout);
    });
    QObject::connect(&phone, &FakePhone::messageReceived, [](const QString& address, const QVariantList& arguments) {
        QStringList texts;
        for (const QVariant& argument : arguments)
            texts.append(argument.toString());
        std::printf("received %s %s\n", qPrintable(address), qPrintable(texts.join(QLatin1Char(' '))));
        std::fflush(stdout);
    });

    QFile file;
    const QString path = parser.positionalArguments().first();
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly | QIODevice::Text)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly | QIODevice::Text));
    if (!opened) {
        std::fprintf(stderr, "viza-fake-phone: cannot read %s\n", qPrintable(path));
        return 1;
    }
    QTextStream script(&file);
    int lineNo = 0;
    try {
        while (!script.atEnd()) {
            const QString line = script.readLine();
            ++lineNo;
            if (!run(phone, line)) {
                std::fprintf(stderr, "viza-fake-phone: line %d not understood: %s\n", lineNo, qPrintable(line));
                return 2;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "viza-fake-phone: line %d: %s\n", lineNo, e.what());
        return 2;
    }
    wait(parser.value("linger").toInt());
    return 0;
}
