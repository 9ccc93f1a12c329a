#pragma once
// The plug-in manager's private part, shared by the files its operations are split into.
#include <cstdint>

#include <QHash>
#include <QPointer>
#include <QUrl>

#include "plugin/ApiPluginManager.h"
#include "tracking/SourceRow.h"

namespace Vexalo::Orvena::PluginApi {
class Adapter;
class WebSocketServer;
} // namespace Vexalo::Orvena::PluginApi

namespace Vexalo::Orvena::Viza {

class DownloadManager;

struct ApiPluginManager::Impl
{
    QPointer<VizaCore> core;
    QPointer<ApiPluginList> list;
    QPointer<ApiPluginDownloadList> downloadList;
    QPointer<PluginApi::Adapter> adapter;
    QPointer<PluginApi::WebSocketServer> server;
    int port = 22022;
    QPointer<DownloadManager> downloads;

    // What a tracking device's values go in as, made again when its ids change: the source
    // name, and a row by the layout of its ids, whose places the models' buffers keep.
    struct TrackingFeed
    {
        QString source;
        std::uint64_t layout = 0;
        Framework::SourceRow row;
    };
    QHash<QString, TrackingFeed> trackingFeeds;
};

// A file URL as the path plug-ins are given; any other URL as its text.
inline QString localPath(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

} // namespace Vexalo::Orvena::Viza
