#pragma once
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

// The fake maintenance tool installed as "maintenancetool" into a folder of the test's own, with
// its state file beside it.
class FakeMaintenanceTool
{
public:
    explicit FakeMaintenanceTool(const QJsonObject& state = offering("2.7.2", "2.8.0"))
    {
        QFile::copy(QStringLiteral(VIZA_FAKE_MAINTENANCETOOL), path());
        setState(state);
    }

    QString folder() const { return dir.path(); }
    QString path() const { return dir.filePath(QStringLiteral("maintenancetool")); }

    void setState(const QJsonObject& state)
    {
        QFile file(path() + QStringLiteral(".json"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(QJsonDocument(state).toJson());
    }
    QJsonObject state() const
    {
        QFile file(path() + QStringLiteral(".json"));
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // Every call so far, one argument list each.
    QList<QStringList> calls() const
    {
        QFile file(path() + QStringLiteral(".calls"));
        QList<QStringList> result;
        if (!file.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                result.append(QString::fromUtf8(line).split(u'\t'));
        }
        return result;
    }
    QStringList commands() const
    {
        QStringList result;
        for (const QStringList& call : calls())
            result.append(call.value(0));
        return result;
    }
    // What "--start-updater" was given, or nothing.
    QString updaterArguments() const
    {
        QFile file(path() + QStringLiteral(".updater"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    // The program installed at INSTALLED and offered at OFFERED, with a dependency of its own
    // installed and an extra only offered.
    static QJsonObject offering(const QString& installed, const QString& offered)
    {
        return QJsonObject{
            {"version", "4.0.0"},
            {"packages",
             QJsonArray{
                 QJsonObject{{"name", "com.vexalo.orvena.viza"},
                             {"displayName", "orvena VIZA"},
                             {"installed", installed},
                             {"offered", offered},
                             {"size", 1000},
                             {"dependencies", "com.vexalo.orvena.viza.runtime"}},
                 QJsonObject{{"name", "com.vexalo.orvena.viza.runtime"},
                             {"displayName", "Runtime"},
                             {"installed", "1.0.0"},
                             {"offered", "1.0.0"},
                             {"size", 250}},
                 QJsonObject{{"name", "com.vexalo.orvena.viza.extra"}, {"displayName", "Extra"}, {"offered", "0.1"}},
             }},
        };
    }

private:
    QTemporaryDir dir;
};
