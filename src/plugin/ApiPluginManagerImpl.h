#pragma once
// The plug-in manager's private part, shared by the files its operations are split into.
#include <QPointer>
#include <QUrl>

#include "plugin/ApiPluginManager.h"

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
};

// A file URL as the path plug-ins are given; any other URL as its text.
inline QString localPath(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

} // namespace Vexalo::Orvena::Viza
