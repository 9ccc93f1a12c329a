// The quit-signal handling alone in a program:
//     viza-quit-probe <folder> <grace ms> [hang-quit] [hung-flush] [refused-close] [early]
// It holds <folder>/running.lock while it runs and removes it when the application is about to
// quit, as the program does; its log is <folder>/log.txt, where the log's flush writes "flushed".
// It says "ready" on stderr once its event loop runs. With hang-quit the orderly shutdown hangs
// before the lock goes; with hung-flush the log's flush never returns. With refused-close it
// shows a window (off screen) that refuses every close, as one asking about unsaved edits does.
// With early it says "early" from a local event loop before the application's loop, which goes
// on until the quit signal was taken there. VIZA_TEST_BLOCK_GUI_MS blocks its GUI thread as in
// the program.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QWindow>
#include <QSocketNotifier>
#include <QTimer>

#include "app/QuitSignals.h"

using namespace Vexalo::Orvena;

namespace {

std::string logPath;
bool flushHangs = false;

void flushLog()
{
    if (flushHangs)
        std::this_thread::sleep_for(std::chrono::hours(1));
    std::ofstream(logPath, std::ios::app | std::ios::binary) << "flushed\r\n";
}

bool has(int argc, char** argv, const char* word)
{
    for (int i = 3; i < argc; ++i)
        if (std::strcmp(argv[i], word) == 0)
            return true;
    return false;
}

class RefusingWindow : public QWindow
{
protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

QEventLoop* earlyLoop = nullptr;
QtMessageHandler defaultHandler = nullptr;

// Ends the local loop once the quit signal was taken in it.
void watchForQuit(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (earlyLoop && message.contains(QLatin1String("[watchQuitSignals] Quit on")))
        earlyLoop->quit();
    defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 64;
    const std::string folder = argv[1];
    logPath = folder + "/log.txt";
    flushHangs = has(argc, argv, "hung-flush");
    const bool quitHangs = has(argc, argv, "hang-quit");
    const bool refusedClose = has(argc, argv, "refused-close");
    if (refusedClose)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        refusedClose ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;

    Viza::QuitSignalOptions options;
    options.grace = std::chrono::milliseconds(std::atoi(argv[2]));
    options.runningLock = QString::fromStdString(folder + "/running.lock");
    options.logFile = QString::fromStdString(logPath);
    options.flushLog = &flushLog;
    const auto notifier = Viza::watchQuitSignals(options);
    if (!notifier)
        return 65;

    std::ofstream(folder + "/running.lock") << "started";
    if (quitHangs) {
        QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
            std::fputs("shutdown hangs\n", stderr);
            std::this_thread::sleep_for(std::chrono::hours(1));
        });
    }
    const QString lock = options.runningLock;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [lock] { QFile::remove(lock); });

    std::unique_ptr<RefusingWindow> window;
    if (refusedClose) {
        window = std::make_unique<RefusingWindow>();
        window->show();
    }
    if (has(argc, argv, "early")) {
        QEventLoop loop;
        earlyLoop = &loop;
        defaultHandler = qInstallMessageHandler(watchForQuit);
        QTimer::singleShot(0, &loop, [] { std::fputs("early\n", stderr); });
        QTimer::singleShot(std::chrono::minutes(2), &loop, &QEventLoop::quit);
        loop.exec();
        earlyLoop = nullptr;
    }

    QTimer::singleShot(0, &app, [] { std::fputs("ready\n", stderr); });
    Viza::quitIfSignalledBeforeLoop();
    Viza::blockGuiThreadIfAsked();
    return app.exec();
}
