#pragma once
// A log folder of its own for each test: the application data folder points into a temporary
// folder while the fixture lives.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace LogTest {

class TempAppData
{
public:
    TempAppData()
        : previous(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
        QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA"));
    }
    ~TempAppData() { qputenv("XDG_DATA_HOME", previous); }

    QString logFolder() const { return dir.path() + QStringLiteral("/Vexalo/orvena VIZA/log"); }
    QString file(const QString& name) const { return logFolder() + QLatin1Char('/') + name; }
    QByteArray read(const QString& name = QStringLiteral("log.txt")) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file's lines without their CR LF; a line without it ends the list with "<no CR LF>".
    QList<QByteArray> lines(const QString& name = QStringLiteral("log.txt")) const
    {
        QList<QByteArray> result;
        QByteArray text = read(name);
        while (!text.isEmpty()) {
            const qsizetype end = text.indexOf("\r\n");
            if (end < 0 || text.left(end).contains('\n')) {
                result.append("<no CR LF>");
                break;
            }
            result.append(text.left(end));
            text.remove(0, end + 2);
        }
        return result;
    }

private:
    QTemporaryDir dir;
    QByteArray previous;
};

// Whether this process holds a descriptor open on the file at path.
inline bool isOpenInThisProcess(const QString& path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
        if (!wanted.isEmpty() && fd.symLinkTarget() == wanted)
            return true;
    return false;
}

// The line without the time stamp the message pattern puts first ("[MM-dd HH:mm:ss] ").
inline QByteArray withoutTime(const QByteArray& line)
{
    return line.startsWith('[') && line.size() > 17 && line[15] == ']' ? line.mid(17) : line;
}

} // namespace LogTest
