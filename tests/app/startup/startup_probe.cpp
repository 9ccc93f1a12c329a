// Runs the program's start-up in its order (pre-application set-up with the crash handler, the
// application object, the file logger with the message handler, the information block), then
// "run" logs 10^4 distinct lines of 1 KiB and faults; "set-up" ends after the pre-application
// set-up.
#include <cstdio>
#include <cstring>
#include <memory>

#include <QByteArray>
#include <QtDebug>

#include "app/ApplicationSetup.h"
#include "app/CustomApplication.h"
#include "app/ExposeEventInterceptor.h"
#include "app/StartupInformation.h"
#include "app/logging/FileLogger.h"
#include "app/logging/MessageRouting.h"
#include "online/rooms/CollaborationManager.h"

using namespace Vexalo::Orvena;

volatile int* startupProbeTarget = nullptr;

[[gnu::noipa]] void startupProbeFault()
{
    *startupProbeTarget = 1;
}

int main(int argc, char** argv)
{
    const bool run = argc > 1 && std::strcmp(argv[1], "run") == 0;
    Viza::preApplicationSetup();
    if (!run) {
        // What the set-up left for Qt Quick, for the test to read.
        const QByteArray path = (qEnvironmentVariable("HOME") + QStringLiteral("/scene-graph.txt")).toLocal8Bit();
        if (FILE* out = std::fopen(path.constData(), "w")) {
            std::fputs(qgetenv("QSG_NO_DEPTH_BUFFER").constData(), out);
            std::fclose(out);
        }
        return 0;
    }
    Viza::ExposeEventInterceptor interceptor;
    Viza::CustomApplication app(argc, argv);

    Viza::applyMessagePattern();
    Viza::setFileLogger(std::make_shared<Viza::FileLogger>());
    Viza::installMessageHandler();

    Viza::StartupVersions versions = Viza::currentStartupVersions();
    versions.logRoomVersions = &Viza::CollaborationManager::logVersions;
    Viza::writeStartupInformation(versions);

    const QByteArray filler(1000, 'x');
    for (int i = 0; i < 10000; ++i)
        qInfo("%05d %s", i, filler.constData());
    startupProbeFault();
    return 0;
}
