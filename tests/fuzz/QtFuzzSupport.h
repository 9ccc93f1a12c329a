#pragma once
// What the harnesses over the program's own layers share: a Qt application for the picture
// plug-ins, no log output (a bounded run would spend its time writing every load's lines),
// the model framework started without messages, and a folder for the files a harness writes.
#include <cstdlib>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include "framework/FrameworkStartup.h"
#include "sdk/framework/MorvexFramework.h"

namespace fuzz {

inline void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

inline void quietApplication(const char* name)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static QCoreApplication application(argc, argv);
    qInstallMessageHandler(dropMessage);
}

inline void startQuietFramework()
{
    Vexalo::Orvena::Framework::startFramework(
        nullptr,
        Vexalo::Morvex::Framework::MorvexFrameworkOption{nullptr, Vexalo::Morvex::Framework::MorvexLogLevel_Silent});
}

// The folder of the files a harness writes, NAME-XXXXXX in the temporary folder, made on the
// first call. A fixture made with new is never destroyed, so it cannot own the folder; libFuzzer
// ends every passing run (its time, its number of runs, a replay of its corpus) through exit(),
// which runs the destructors of function-local statics such as this one. A crash ends the
// process without them and leaves the folder to be read.
inline const QTemporaryDir& processFolder(const char* name)
{
    static QTemporaryDir folder(QDir::tempPath() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("-XXXXXX"));
    if (!folder.isValid())
        std::abort();
    return folder;
}

// When the environment names no runtime folder, Qt makes one in the temporary folder as the
// application starts and leaves it there: the process's folder holds it instead. Called before
// the application is made.
inline void runtimeIn(const QTemporaryDir& folder)
{
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        return;
    const QByteArray runtime = QFile::encodeName(folder.filePath(QStringLiteral("run")));
    if (mkdir(runtime.constData(), 0700) != 0)
        std::abort();
    setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
}

} // namespace fuzz
