// viza-fake-editor: the model editor's side of the editor link on a loopback port, for tests and
// for trying the link by hand. It prints "port N" once it listens, then every message it
// receives as one JSON line, and {"connection": "open"|"closed"} as clients come and go.
//
//   viza-fake-editor [--port N] [--token TEXT] [--approve] [--uid TEXT] [--edit-mode TEXT]
//
// Without --token every registration is answered with a new token. Lines on standard input:
//   approve 0|1        the answer to GetIsApproval
//   uid TEXT           the answer to GetCurrentModelUID
//   mode TEXT          the answer to GetCurrentEditMode
//   editmode TEXT      the same, and a NotifyChangeEditMode event
//   export PATH        a NotifyMocFileExported event for the .moc3 file at PATH
//   silent 0|1         stop or resume answering
//   close [CODE]       close every connection (1000 unless given)
//   stop | listen      stop or resume taking connections on the same port
//   quit
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <cstdio>
#include <locale.h>
#include <unistd.h>

#include "fake-editor/FakeEditor.h"

using Vexalo::Orvena::Tools::FakeEditor;

namespace {

void printLine(const QJsonObject& object)
{
    std::fprintf(stdout, "%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// False on a line it cannot understand.
bool run(FakeEditor& editor, quint16 port, const QString& line)
{
    const QString trimmed = line.trimmed();
    const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
    const QString command = space < 0 ? trimmed : trimmed.left(space);
    const QString rest = space < 0 ? QString() : trimmed.mid(space + 1);
    if (command.isEmpty() || command.startsWith(QLatin1Char('#')))
        return true;
    if (command == QLatin1String("approve"))
        editor.setApproved(rest != QLatin1String("0"));
    else if (command == QLatin1String("uid"))
        editor.setModelUid(rest);
    else if (command == QLatin1String("mode"))
        editor.setEditMode(rest);
    else if (command == QLatin1String("editmode"))
        editor.notifyEditMode(rest);
    else if (command == QLatin1String("export"))
        editor.notifyExported(rest);
    else if (command == QLatin1String("silent"))
        editor.setSilent(rest != QLatin1String("0"));
    else if (command == QLatin1String("close"))
        editor.closeConnections(rest.isEmpty() ? 1000 : rest.toInt());
    else if (command == QLatin1String("stop"))
        editor.stopListening();
    else if (command == QLatin1String("listen"))
        return editor.listen(port);
    else if (command == QLatin1String("quit"))
        QCoreApplication::quit();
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
    parser.addOption({"port", "Loopback port to listen on (0: any).", "port", "22033"});
    parser.addOption({"token", "The token every registration gets.", "token"});
    parser.addOption({"approve", "Answer GetIsApproval with true from the start."});
    parser.addOption({"uid", "The model UID the editor reports.", "uid"});
    parser.addOption({"edit-mode", "The edit mode the editor reports.", "mode"});
    parser.process(app);

    FakeEditor editor;
    editor.setToken(parser.value("token"));
    editor.setApproved(parser.isSet("approve"));
    editor.setModelUid(parser.value("uid"));
    editor.setEditMode(parser.value("edit-mode"));
    if (!editor.listen(quint16(parser.value("port").toUInt()))) {
        std::fprintf(stderr, "viza-fake-editor: cannot listen on port %s\n", qPrintable(parser.value("port")));
        return 1;
    }
    const quint16 port = editor.port();
    std::fprintf(stdout, "port %u\n", unsigned(port));
    std::fflush(stdout);
    QObject::connect(&editor, &FakeEditor::messageReceived, &printLine);
    QObject::connect(&editor, &FakeEditor::connected, [] { printLine({{QStringLiteral("connection"), "open"}}); });
    QObject::connect(&editor, &FakeEditor::disconnected, [] { printLine({{QStringLiteral("connection"), "closed"}}); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // Standard input closed: nothing more can be asked of this editor.
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (!run(editor, port, line))
                std::fprintf(stderr, "viza-fake-editor: not understood: %s\n", qPrintable(line));
        }
    });
    return app.exec();
}
