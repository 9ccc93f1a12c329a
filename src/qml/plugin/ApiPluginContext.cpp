#include "qml/plugin/ApiPluginContext.h"

#include "plugin/ApiPluginDownloadList.h"
#include "plugin/ApiPluginList.h"
#include "plugin/ApiPluginManager.h"

namespace Vexalo::Orvena::Viza::Qml {

ApiPluginContext::ApiPluginContext(ApiPluginManager* manager, QObject* parent)
    : QObject(parent)
    , target(manager)
{
    if (!manager)
        return;
    connect(manager, &ApiPluginManager::portChanged, this, &ApiPluginContext::portChanged);
    connect(manager, &ApiPluginManager::listeningChanged, this, &ApiPluginContext::listeningChanged);
    connect(manager, &ApiPluginManager::portChanged, this, &ApiPluginContext::portInUseChanged);
    connect(manager, &ApiPluginManager::listeningChanged, this, &ApiPluginContext::portInUseChanged);
    ApiPluginList* plugins = manager->pluginList();
    if (!plugins)
        return;
    connect(plugins, &ApiPluginList::appended, this, [this, plugins](const QString& token) {
        if (!plugins->record(token).isTrackingDevice)
            return;
        emit trackingDeviceNamesChanged();
        emit trackingDeviceTokensChanged();
    });
    // The record is gone by now, so every removal may have been a tracking device.
    connect(plugins, &ApiPluginList::removed, this, [this] {
        emit trackingDeviceNamesChanged();
        emit trackingDeviceTokensChanged();
    });
}

ApiPluginContext::~ApiPluginContext() = default;

ApiPluginManager* ApiPluginContext::manager() const
{
    return target;
}

int ApiPluginContext::port() const
{
    return target ? target->port() : 0;
}

void ApiPluginContext::setPort(int port)
{
    if (target && port != target->port())
        target->setPort(port);
}

bool ApiPluginContext::listening() const
{
    return target && target->isListening();
}

void ApiPluginContext::setListening(bool on)
{
    if (!target || on == target->isListening())
        return;
    if (on)
        target->startListening();
    else
        target->stopListening();
}

int ApiPluginContext::portInUse() const
{
    return target && target->isListening() ? target->port() : 0;
}

int ApiPluginContext::takenPort() const
{
    return target ? target->takenPort() : 0;
}

QAbstractListModel* ApiPluginContext::list() const
{
    return target ? target->pluginList() : nullptr;
}

QAbstractListModel* ApiPluginContext::downloadList() const
{
    return target ? target->downloadList() : nullptr;
}

QStringList ApiPluginContext::trackingDevices(bool names) const
{
    QStringList values;
    ApiPluginList* plugins = target ? target->pluginList() : nullptr;
    for (int row = 0; plugins && row < plugins->rowCount(); ++row) {
        const ApiPluginRecord record = plugins->recordAt(row);
        if (record.isTrackingDevice)
            values.append(names ? record.name : record.token);
    }
    return values;
}

QStringList ApiPluginContext::trackingDeviceNames() const
{
    return trackingDevices(true);
}

QStringList ApiPluginContext::trackingDeviceTokens() const
{
    return trackingDevices(false);
}

void ApiPluginContext::launchPlugin(qsizetype row)
{
    ApiPluginList* plugins = target ? target->pluginList() : nullptr;
    if (!plugins)
        return;
    if (plugins->recordAt(int(row)).connected)
        target->sendLaunchButtonClicked(int(row));
    else
        target->launchPlugin(row);
}

void ApiPluginContext::openParentDirectory(qsizetype row)
{
    if (target)
        target->openParentDirectory(row);
}

void ApiPluginContext::downloadPlugin(qsizetype row)
{
    if (target)
        target->requestDownload(row);
}

void ApiPluginContext::openDownloadDirectory(qsizetype row)
{
    if (target)
        target->openDownloadDirectory(row);
}

void ApiPluginContext::removePlugin(qsizetype row)
{
    if (target)
        target->removeDownloadedPlugin(row);
}

} // namespace Vexalo::Orvena::Viza::Qml
