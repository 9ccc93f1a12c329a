#pragma once
#include <array>

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QUrl>

namespace Vexalo::Orvena::Viza {

// The events a plug-in can subscribe to, in the order of its six subscription flags.
enum class ApiPluginEvent {
    CurrentSceneChanged,
    CurrentModelChanged,
    FrameUpdated,
    ScenesChanged,
    ModelsChanged,
    ItemsChanged,
};

// The six subscription flags, indexed by ApiPluginEvent; read and written together.
using ApiPluginSubscriptions = std::array<bool, 6>;

inline bool& subscription(ApiPluginSubscriptions& flags, ApiPluginEvent event)
{
    return flags[static_cast<std::size_t>(event)];
}
inline bool subscription(const ApiPluginSubscriptions& flags, ApiPluginEvent event)
{
    return flags[static_cast<std::size_t>(event)];
}

// One installed plug-in as the plug-in manager lists it. apiVersion, iconId, origin, connected
// and the subscriptions live only while the program runs; the rest is stored between runs.
struct ApiPluginRecord
{
    QString token;
    QString name;
    QString developer;
    QString version;
    QString apiVersion;
    QImage icon;
    QString iconId;
    bool approved = false;
    bool enabled = false;
    bool connected = false;
    ApiPluginSubscriptions subscriptions{};
    // The three below are replaced together: a program that moved or changed loses its
    // auto-start choice.
    bool autoStart = false;
    QString programPath;
    QByteArray programHash;
    bool isTrackingDevice = false;
    // The Origin header of the connection that registered or last connected (the page that
    // opened the socket, empty for a native program), for the approval question.
    QString origin;
};

// One official plug-in offered for download.
struct ApiPluginDownloadRecord
{
    QString name;
    QString icon;
    QUrl downloadUrl;
    QString programPath;
    QString developer;
    QHash<QString, QString> descriptions;
    QString version;
    bool isDownloaded = false;
    bool hasUpdate = false;
    bool isNew = false;
};

} // namespace Vexalo::Orvena::Viza
