#include "app/StartupInformation.h"

#include <archive.h>
#include <cereal/version.hpp>
#include <spdlog/version.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaEnum>
#include <QSurfaceFormat>
#include <QSysInfo>
#include <QtDebug>

#include "app/GpuPriority.h"
#include "sdk/core/MorvexCore.h"
#include "tracking/capture/CameraBackendName.h"

#ifndef VIZA_SOURCE_REVISION
#define VIZA_SOURCE_REVISION ""
#endif

namespace Vexalo::Orvena::Viza {

namespace {

QString dotted(int major, int minor, int patch)
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

// "libarchive 3.6.2" -> "3.6.2"
QString libarchiveRuntimeText()
{
    QString text = QString::fromLatin1(archive_version_string());
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
    return blank >= 0 ? text.mid(blank + 1) : text;
}

} // namespace

QString morvexVersionText(std::uint32_t version)
{
    return dotted(static_cast<int>(version >> 24), static_cast<int>((version >> 16) & 0xFF),
                  static_cast<int>(version & 0xFFFF));
}

StartupVersions currentStartupVersions()
{
    StartupVersions v;
    v.revision = QStringLiteral(VIZA_SOURCE_REVISION);
    v.spdlog = dotted(SPDLOG_VER_MAJOR, SPDLOG_VER_MINOR, SPDLOG_VER_PATCH);
    v.libarchiveHeader = ARCHIVE_VERSION_NUMBER;
    v.libarchiveHeaderText = QStringLiteral(ARCHIVE_VERSION_ONLY_STRING);
    v.libarchiveRuntime = archive_version_number();
    v.libarchiveRuntimeText = libarchiveRuntimeText();
    v.cereal = dotted(CEREAL_VERSION_MAJOR, CEREAL_VERSION_MINOR, CEREAL_VERSION_PATCH);
    v.morvexCore = mvxGetCoreVersion();
    v.cameraBackend = cameraBackendName();
    v.hardwareGpuScheduling = isHardwareGpuSchedulingEnabled();
    return v;
}

void writeStartupInformation(const StartupVersions& v)
{
    qInfo() << "--- " << QCoreApplication::applicationName() << " ---";
    qInfo() << QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss t"));
    qInfo() << "Version:" << QCoreApplication::applicationVersion();
    qInfo() << "Platform:" << QSysInfo::prettyProductName();
    qDebug() << "Architecture: " << QSysInfo::currentCpuArchitecture();
    qDebug() << "git:" << v.revision << v.revisionSuffix;
    qDebug() << "Qt:" << qVersion();
    qDebug() << "spdlog:" << v.spdlog;
    qDebug() << "libarchive:" << v.libarchiveHeader;
    // Compared with the headers this build was made with, whatever their version.
    if (v.libarchiveRuntime != v.libarchiveHeader)
        qWarning() << QStringLiteral("libarchive mismatch version! dynamic:%1, header:%2")
                          .arg(v.libarchiveRuntimeText, v.libarchiveHeaderText);
    qDebug() << "cereal:" << v.cereal;
    qDebug() << "Morvex:" << morvexVersionText(v.morvexCore);
    const QSurfaceFormat surface = QSurfaceFormat::defaultFormat();
    qDebug() << "surface:" << surface
             << QMetaEnum::fromType<QSurfaceFormat::RenderableType>().valueToKey(surface.renderableType());
    qDebug() << "Camera backend:" << v.cameraBackend;
    qDebug() << "HAGS (Hardware Accelerated GPU Scheduling):" << (v.hardwareGpuScheduling ? "Enabled" : "Disabled");
    if (v.logRoomVersions)
        v.logRoomVersions();
    qDebug() << "--- --- ---";
}

} // namespace Vexalo::Orvena::Viza
