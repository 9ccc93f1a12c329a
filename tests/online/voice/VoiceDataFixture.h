#pragma once
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "online/voice/Synthesizer.h"

// The voice data of this build's engine library, written by the build's own generator.
namespace VoiceData {

// Each test process keeps the voice data in a data folder of its own: the tests run in several
// processes at once, and one's install or removal of the data must not reach another's (nor the
// user's own data folder).
struct OwnDataFolder
{
    OwnDataFolder()
    {
        if (folder.isValid())
            qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path()));
    }
    QTemporaryDir folder;
};
inline OwnDataFolder ownDataFolder;

inline QString root()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/voicevox");
}

// Writes the folder (and the archive, when given); false when the generator failed.
inline bool write(const QString& folder, const QStringList& omitted = {}, const QString& zip = {})
{
    QStringList arguments{folder};
    if (!zip.isEmpty())
        arguments << QStringLiteral("--zip") << zip;
    for (const QString& name : omitted)
        arguments << QStringLiteral("--omit") << name;
    QProcess generator;
    generator.setProcessChannelMode(QProcess::ForwardedChannels);
    generator.start(QStringLiteral(VIZA_VOICE_DATA_EXE), arguments);
    return generator.waitForFinished(60000) && generator.exitStatus() == QProcess::NormalExit &&
           generator.exitCode() == 0;
}

// Installs the data where the program looks for it, in place of what an earlier test left
// (files it omits must not be there from before).
inline bool install(const QStringList& omitted = {})
{
    QDir(root()).removeRecursively();
    return write(root(), omitted);
}

// The engine library of the build, not one of the test's own folder.
inline void useBuiltEngine()
{
    Vexalo::Orvena::Voicevox::Synthesizer::setLibraryFolder(QStringLiteral(VIZA_PROGRAM_DIR));
}

template <typename Condition>
bool waitUntil(Condition condition, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace VoiceData
