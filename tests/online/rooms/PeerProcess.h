#pragma once
#include <optional>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

// Included by one test file each: the anonymous namespace keeps the copies apart.
namespace {

// ENVIRONMENT with a home of WHO's own under the folder ROOT (made here): a peer's settings,
// data and caches stay apart from the other peers'.
inline QProcessEnvironment peerHome(QProcessEnvironment environment, const QString& root, const QString& who)
{
    const QString dir = QDir(root).filePath(who);
    QDir(root).mkpath(who);
    environment.insert(QStringLiteral("HOME"), dir);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + "/.config");
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir + "/.local/share");
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir + "/.cache");
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// One viza-room-peer process: another user of the room, whose JSON lines the test reads.
class PeerProcess
{
public:
    enum Mode { RoomClient, Manager };
    PeerProcess(const QString& server, const QString& name, const QStringList& steps, bool share = false,
                Mode mode = RoomClient, const QStringList& options = {},
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        QStringList arguments{QStringLiteral("--server"), server, QStringLiteral("--name"), name};
        if (share)
            arguments << QStringLiteral("--share");
        if (mode == Manager)
            arguments << QStringLiteral("--manager");
        process.setProgram(QStringLiteral(VIZA_ROOM_PEER));
        process.setArguments(arguments + options + steps);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        process.waitForStarted(5000);
    }
    ~PeerProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    void send(const QString& step)
    {
        process.write((step + QLatin1Char('\n')).toUtf8());
        // Written now: the test waits on other processes, not in an event loop.
        process.waitForBytesWritten(5000);
    }
    void closeInput() { process.closeWriteChannel(); }
    qint64 pid() const { return process.processId(); }

    QList<QJsonObject> lines()
    {
        while (process.canReadLine()) {
            const QJsonDocument doc = QJsonDocument::fromJson(process.readLine());
            if (doc.isObject())
                log.append(doc.object());
        }
        return log;
    }
    // The first line that has every field of `match`, waiting for it.
    std::optional<QJsonObject> waitFor(const QJsonObject& match, int ms = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        do {
            for (const QJsonObject& line : lines()) {
                bool all = true;
                for (auto it = match.begin(); it != match.end() && all; ++it)
                    all = line.value(it.key()) == it.value();
                if (all)
                    return line;
            }
            process.waitForReadyRead(50);
        } while (clock.elapsed() < ms);
        return std::nullopt;
    }
    bool waitForExit(int ms = 20000)
    {
        return process.waitForFinished(ms) && process.exitStatus() == QProcess::NormalExit;
    }
    int exitCode() const { return process.exitCode(); }

private:
    QProcess process;
    QList<QJsonObject> log;
};

QJsonObject signal(const char* name, const QJsonObject& fields = {})
{
    QJsonObject out = fields;
    out.insert(QStringLiteral("signal"), QString::fromLatin1(name));
    return out;
}

} // namespace
