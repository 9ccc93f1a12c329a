#pragma once
#include <csignal>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "../WaitFor.h"
#include "core/settings/DataFolders.h"

// The stand-in llama-server of the program's folder, run by the code under test: its switches
// go through the environment the child inherits; what it was started with, and every request it
// answered, land in files of a folder of the test's own. The data and cache folders are the
// test's too, so test cases can run side by side.
class LlamaStandIn
{
public:
    LlamaStandIn()
    {
        qputenv("XDG_DATA_HOME", QDir(folder.path()).filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", QDir(folder.path()).filePath("cache").toUtf8());
        qunsetenv("LLAMA_CACHE");
        Vexalo::Orvena::Viza::setInstallDir(QStringLiteral(VIZA_PROGRAM_DIR));
        switches({});
    }
    ~LlamaStandIn()
    {
        qunsetenv("VIZA_LLAMA_STANDIN");
        Vexalo::Orvena::Viza::setInstallDir(QString());
    }

    // The switches of the next launches, besides the launch and request files.
    void switches(const QStringList& more)
    {
        QStringList all = more;
        all << QStringLiteral("launch-file=") + launchPath() << QStringLiteral("request-log=") + requestPath();
        qputenv("VIZA_LLAMA_STANDIN", all.join(QLatin1Char(';')).toUtf8());
    }

    QString launchPath() const { return QDir(folder.path()).filePath("launch.json"); }
    QString requestPath() const { return QDir(folder.path()).filePath("requests.txt"); }
    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }

    QJsonObject launch() const
    {
        QFile file(launchPath());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }
    qint64 childPid() const { return launch().value(QLatin1String("pid")).toInteger(); }
    // "METHOD /path" of every request the launches answered, oldest first.
    QStringList requests() const
    {
        QFile file(requestPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    qsizetype count(const QString& request) const { return requests().count(request); }

    // A process that has exited counts as gone even while nobody has collected its status.
    static bool alive(qint64 pid)
    {
        if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0)
            return false;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        return close < 0 || text.mid(close + 2, 1) != "Z";
    }

    // A model file as the server leaves it, of the given size (sparse).
    static bool writeModel(const QString& path, qint64 bytes = 104857601)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(bytes);
    }

    QTemporaryDir folder;
};
