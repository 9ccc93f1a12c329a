#include "plugin/ApiPluginManager.h"

#include <QLoggingCategory>
#include <QPointer>

#include "core/VizaCore.h"
#include "online/content/DownloadManager.h"
#include "plugin/ApiPluginList.h"

namespace Vexalo::Orvena::Viza {

struct ApiPluginManager::Impl
{
    ApiPluginList* list = nullptr;
    int port = 22022;
    bool listening = false;
    QPointer<DownloadManager> downloads;
};

ApiPluginManager::ApiPluginManager(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->list = new ApiPluginList(this);
}

ApiPluginManager::~ApiPluginManager() = default;

ApiPluginList* ApiPluginManager::pluginList() const
{
    return d->list;
}

void ApiPluginManager::addPlugin(const ApiPluginRecord& record)
{
    d->list->append(record);
}

int ApiPluginManager::port() const
{
    return d->port;
}

void ApiPluginManager::setPort(int port)
{
    if (d->port == port)
        return;
    d->port = port;
    emit portChanged(port);
}

bool ApiPluginManager::isListening() const
{
    return d->listening;
}

void ApiPluginManager::setListening(bool on)
{
    if (d->listening == on)
        return;
    d->listening = on;
    emit listeningChanged(on);
}

void ApiPluginManager::bindDownloadManager()
{
    auto* core = dynamic_cast<VizaCore*>(parent());
    DownloadManager* downloads = core ? core->downloadManager() : nullptr;
    if (!downloads) {
        qWarning() << "DownloadManager not available for ApiPluginManager";
        return;
    }
    d->downloads = downloads;
}

} // namespace Vexalo::Orvena::Viza
