// The quit-signal handling alone in a program:
//     viza-quit-probe <folder> <grace ms> [hang-quit] [hung-flush]
// It holds <folder>/running.lock while it runs and removes it when the application is about to
// quit, as the program does; its log is <folder>/log.txt, where the log's flush writes "flushed".
// It says "ready" on stderr once its event loop runs. With hang-quit the orderly shutdown hangs
// before the lock goes; with hung-flush the log's flush never returns. VIZA_TEST_BLOCK_GUI_MS
// blocks its GUI thread as in the program.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QFile>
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 64;
    const std::string folder = argv[1];
    logPath = folder + "/log.txt";
    flushHangs = has(argc, argv, "hung-flush");
    const bool quitHangs = has(argc, argv, "hang-quit");
    QCoreApplication app(argc, argv);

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

    QTimer::singleShot(0, &app, [] { std::fputs("ready\n", stderr); });
    Viza::blockGuiThreadIfAsked();
    return app.exec();
}
