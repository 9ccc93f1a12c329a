#pragma once
// The folder a harness writes its files in, removed when a passing run ends, and the session's
// runtime folder kept inside it.
#include <cstdlib>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace fuzz {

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
