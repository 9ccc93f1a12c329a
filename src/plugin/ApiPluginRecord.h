#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

namespace Vexalo::Orvena::Viza {

// One installed plug-in as the plug-in manager lists it.
struct ApiPluginRecord
{
    QString token;
    QString name;
    QString developer;
    QString version;
    QImage icon;
    bool approved = false;
    bool enabled = false;
    bool autoStart = false;
    QString programPath;
    QByteArray programHash;
    bool isTrackingDevice = false;
};

} // namespace Vexalo::Orvena::Viza
