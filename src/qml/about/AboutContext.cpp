#include "qml/about/AboutContext.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <exception>

#include "core/VizaCore.h"
#include "online/account/UrlOpener.h"
#include "online/stt/SttBackend.h"
#include "qml/about/BuildInfo.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

// A resource, or a file inside the licence folder: QML hands any text here, and the box has no
// business reading the rest of the disk.
QString readablePath(const QString& path)
{
    if (path.startsWith(QLatin1String(":/")))
        return path;
    if (path.startsWith(QLatin1String("qrc:/")))
        return path.mid(3);
    const QString folder = QFileInfo(AboutContext::licenseFolder()).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    if (folder.isEmpty() || file.isEmpty() || !file.startsWith(folder + QLatin1Char('/')))
        return {};
    return file;
}

} // namespace

AboutContext::AboutContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
    setObjectName(QStringLiteral("About"));
}

AboutContext::~AboutContext() = default;

QString AboutContext::composeDetailVersion(const QString& version, const QString& detail)
{
    return detail.isEmpty() ? version : QStringLiteral("%1+%2").arg(version, detail);
}

QString AboutContext::detailVersion() const
{
    return composeDetailVersion(QCoreApplication::applicationVersion(), QString::fromUtf8(BuildInfo::detail));
}

bool AboutContext::sttBackendAvailable() const
{
    return Stt::isBackendAvailable();
}

QString AboutContext::gitHash() const
{
    return QString::fromUtf8(BuildInfo::gitHash);
}

QString AboutContext::gitBranch() const
{
    return QString::fromUtf8(BuildInfo::gitBranch);
}

void AboutContext::aboutQt()
{
    try {
        QtEx::showAboutQt();
    } catch (const std::exception& error) {
        qWarning() << "About Qt failed:" << error.what();
    }
}

QString AboutContext::readTextFile(const QString& path)
{
    const QString readable = readablePath(path);
    QFile file(readable);
    if (readable.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qWarning() << "Unable to open the file" << path;
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    return QString::fromUtf8(bytes);
}

void AboutContext::openSupport()
{
    // A browser that does not start is no failure of the box.
    Oidc::openUrl(supportUrl());
}

QUrl AboutContext::supportUrl()
{
    QSettings store;
    const QUrl configured(store.value(QStringLiteral("services/support")).toString());
    if (configured.isValid() && !configured.isEmpty())
        return configured;
    return QUrl(QStringLiteral("https://orvena.app/support/"));
}

QString AboutContext::licenseFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/licenses");
}

} // namespace Vexalo::Orvena::Viza::Qml
