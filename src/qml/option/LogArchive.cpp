#include "qml/option/LogArchive.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTextStream>
#include <QUrl>

#include "app/CrashEvents.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

// The lines of a /proc file as "key: value" pairs; empty when it cannot be read.
QList<std::pair<QString, QString>> procFields(const QString& path)
{
    QFile file(path);
    QList<std::pair<QString, QString>> fields;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fields;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            fields.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return fields;
}

// The processor as the system reports it: name, cores and logical processors.
QString processorText()
{
    const auto fields = procFields(QStringLiteral("/proc/cpuinfo"));
    if (fields.isEmpty())
        return {};
    QString name;
    QSet<QString> cores;
    int logical = 0;
    QString physicalId;
    for (const auto& [key, value] : fields) {
        if (key == u"processor")
            ++logical;
        else if (key == u"model name" && name.isEmpty())
            name = value;
        else if (key == u"physical id")
            physicalId = value;
        else if (key == u"core id")
            cores.insert(physicalId + QLatin1Char('/') + value);
    }
    const qsizetype coreCount = cores.isEmpty() ? logical : cores.size();
    return QStringLiteral("Name                      : %1\nNumberOfCores             : %2\n"
                          "NumberOfLogicalProcessors : %3")
        .arg(name)
        .arg(coreCount)
        .arg(logical);
}

// Free and total memory in KiB, as one header line and one line of values.
QString memoryText()
{
    QString free;
    QString total;
    for (const auto& [key, value] : procFields(QStringLiteral("/proc/meminfo"))) {
        if (key == u"MemAvailable")
            free = value.section(QLatin1Char(' '), 0, 0);
        else if (key == u"MemTotal")
            total = value.section(QLatin1Char(' '), 0, 0);
    }
    if (free.isEmpty() && total.isEmpty())
        return {};
    return QStringLiteral("FreePhysicalMemory  TotalVisibleMemorySize\n%1  %2").arg(free, total);
}

QString glString(QOpenGLFunctions* gl, GLenum name)
{
    return QString::fromLatin1(reinterpret_cast<const char*>(gl->glGetString(name)));
}

void writeGraphics(QTextStream& out)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (context.create() && context.makeCurrent(&surface)) {
        QOpenGLFunctions* gl = context.functions();
        out << "GPU: " << glString(gl, GL_VENDOR) << " " << glString(gl, GL_RENDERER)
            << " (OpenGL: " << glString(gl, GL_VERSION) << ")"
            << "\n";
        context.doneCurrent();
    }
    surface.destroy();
}

void writeDisplays(QTextStream& out)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    int n = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        out << "display" << ++n << ":"
            << "\n";
        out << " Name:" << screen->name() << "\n";
        out << " Resolution(px):" << screen->size().width() << "," << screen->size().height() << "\n";
        out << " Physical size(mm):" << screen->physicalSize().width() << "," << screen->physicalSize().height()
            << "\n";
        out << " Scale factor:" << screen->devicePixelRatio() << "\n";
        out << " DPI:" << screen->logicalDotsPerInch() << "\n";
    }
}

template <class Devices>
void writeDevices(QTextStream& out, const char* label, const Devices& devices)
{
    int n = 0;
    for (const auto& device : devices) {
        out << label << ++n << ":"
            << "\n";
        out << " device Name:" << device.description() << "\n";
    }
}

} // namespace

QString logFolderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/log");
}

QString writeEnvironmentLog(const QDir& logFolder)
{
    const QString path = logFolder.filePath(QStringLiteral("environment.log"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "can't open file" << path;
        return path;
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << "CPU:" << processorText().trimmed() << "\n";
    writeGraphics(out);
    out << "memory: " << memoryText().trimmed() << "\n";
    QString storage = QStringLiteral("storage:");
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        storage += QStringLiteral("%1 (%2): %3GB (available) / %4GB (total)")
                       .arg(volume.displayName(), volume.rootPath())
                       .arg(volume.bytesAvailable() / (qint64(1) << 30))
                       .arg(volume.bytesTotal() / (qint64(1) << 30));
    }
    out << storage.trimmed() << "\n";
    writeDisplays(out);
    out << "Platform:" << QSysInfo::prettyProductName() << "\n";
    writeDevices(out, "microphone", QMediaDevices::audioInputs());
    writeDevices(out, "speaker", QMediaDevices::audioOutputs());
    writeDevices(out, "camera", QMediaDevices::videoInputs());
    out.flush();
    file.close();
    return path;
}

void exportCrashEvents(const QDir& logFolder)
{
    for (const QString& xml : queryCrashEvents(QStringLiteral("orvena_viza.exe"), -1)) {
        const QDateTime created = CrashEventField::timeCreated(xml);
        qDebug() << "AppName:" << CrashEventField::appName(xml);
        qDebug() << "EventID:" << CrashEventField::eventId(xml);
        qDebug() << "TimeCreated:" << created;
        qDebug() << "AppVersion:" << CrashEventField::appVersion(xml);
        qDebug() << "ModuleVersion:" << CrashEventField::moduleVersion(xml);
        qDebug() << "ExceptionCode:" << CrashEventField::exceptionCode(xml);
        qDebug() << "FaultingOffset:" << CrashEventField::faultingOffset(xml);
        qDebug() << "AppPath:" << CrashEventField::appPath(xml);
        const QString name = QStringLiteral("event%1.xml").arg(created.toString(QStringLiteral("yyyy-MM-dd-hhmm")));
        QFile file(logFolder.filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qWarning() << "can't open file" << name;
            continue;
        }
        file.write(xml.toUtf8());
    }
}

QStringList expandLogFileList(const QStringList& entries)
{
    QStringList files;
    for (const QString& entry : entries) {
        const QFileInfo info(entry);
        const QString name = info.fileName();
        if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
            const QDir folder = info.absoluteDir();
            for (const QString& match : folder.entryList({name}, QDir::Files, QDir::NoSort))
                files << folder.absoluteFilePath(match);
        } else if (info.exists()) {
            files << entry;
        }
    }
    return files;
}

void removeLogFile(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        qWarning() << "Failed to remove. File does not exist:" << path;
        return;
    }
    // Only files of the log folder are ever removed here.
    const QString folder = QFileInfo(logFolderPath()).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (folder.isEmpty() || !canonical.startsWith(folder + QLatin1Char('/'))) {
        qWarning() << "Failed to remove" << path;
        return;
    }
    if (QFile::remove(canonical))
        qInfo() << "Removed" << path;
    else
        qWarning() << "Failed to remove" << path;
}

namespace {

// Copies `source` to `target`, readable by its owner alone, and empties every value `secret`
// names (by its full key and that key's value); false when the copy could not be made.
template <class Secret>
bool writeCleanedCopy(const QString& source, const QString& target, Secret secret)
{
    QFile::remove(target);
    if (!QFile::copy(source, target))
        return false;
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSettings ini(target, QSettings::IniFormat);
    const QStringList keys = ini.allKeys();
    for (const QString& key : keys) {
        if (secret(key, ini.value(key)))
            ini.setValue(key, QString());
    }
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace

bool writeTokenFreeSettings(const QString& source, const QString& target)
{
    return writeCleanedCopy(source, target, [](const QString& key, const QVariant&) {
        const QStringList parts = key.split(QLatin1Char('/'));
        const QString& last = parts.last();
        const bool pluginToken = parts.size() == 3 && parts.first() == u"ApiPlugin" && last == u"token";
        return pluginToken || last == u"pluginTrackingDeviceToken" || key == u"morvexToken";
    });
}

bool writeSecretFreeStore(const QString& source, const QString& target)
{
    static const QRegularExpression secretName(QStringLiteral("(key|token|password|secret)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    return writeCleanedCopy(source, target, [](const QString& key, const QVariant& value) {
        if (!key.startsWith(u"services/"))
            return false;
        if (secretName.match(key).hasMatch())
            return true;
        // An address may carry its own user name and password.
        const QUrl url(value.toString(), QUrl::StrictMode);
        return url.isValid() && !url.password().isEmpty();
    });
}

} // namespace Vexalo::Orvena::Viza::Qml
