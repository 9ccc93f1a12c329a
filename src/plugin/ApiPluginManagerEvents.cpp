// The plug-in manager's events: what changed in the live core, to each enabled, subscribed and
// connected plug-in.
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "plugin/ApiPluginList.h"
#include "plugin/ApiPluginManagerImpl.h"
#include "plugin/api/Adapter.h"
#include "plugin/api/WebSocketServer.h"
#include "tracking/control/ControlParameter.h"

namespace Vexalo::Orvena::Viza {

using PluginApi::Connection;

void ApiPluginManager::connectCore()
{
    VizaCore* core = d->core;
    if (!core)
        return;
    connect(core, &VizaCore::currentSceneChanged, this, &ApiPluginManager::sendCurrentSceneChanged);
    connect(core, &VizaCore::currentModelChanged, this, &ApiPluginManager::sendCurrentModelChanged);
    connect(core, &VizaCore::updated, this, &ApiPluginManager::sendFrameUpdated);
    connect(core, &VizaCore::sceneAdded, this, &ApiPluginManager::sendScenesChanged);
    connect(core, &VizaCore::sceneAdded, this, &ApiPluginManager::sendModelsChanged);
    connect(core, &VizaCore::sceneAdded, this, &ApiPluginManager::sendItemsChanged);
    connect(core, &VizaCore::sceneRemoved, this, &ApiPluginManager::sendScenesChanged);
    connect(core, &VizaCore::sceneRemoved, this, &ApiPluginManager::sendModelsChanged);
    connect(core, &VizaCore::sceneRemoved, this, &ApiPluginManager::sendItemsChanged);
    connect(core, &VizaCore::modelAdded, this, &ApiPluginManager::sendModelsChanged);
    connect(core, &VizaCore::modelRemoved, this, &ApiPluginManager::sendModelsChanged);
    connect(core, &VizaCore::modelChanged, this, &ApiPluginManager::sendModelsChanged);
    connect(core, &VizaCore::itemAdded, this, &ApiPluginManager::sendItemsChanged);
    connect(core, &VizaCore::itemRemoved, this, &ApiPluginManager::sendItemsChanged);
}

QList<Connection*> ApiPluginManager::receivers(ApiPluginEvent event) const
{
    QList<Connection*> connections;
    ApiPluginList* list = d->list;
    PluginApi::WebSocketServer* server = d->server;
    if (!list || !server)
        return connections;
    for (int row = 0; row < list->rowCount(); ++row) {
        const QString token = list->tokenAt(row);
        const ApiPluginRecord record = list->record(token);
        if (token.isEmpty() || !record.enabled || !subscription(record.subscriptions, event))
            continue;
        if (Connection* connection = server->findConnection(token))
            connections.append(connection);
    }
    return connections;
}

// With nothing current there is no id to carry: nothing is sent, and the next change that
// names one sends it.
void ApiPluginManager::sendCurrentSceneChanged()
{
    VizaCore* core = d->core;
    Scene* scene = core ? core->currentScene() : nullptr;
    if (!scene)
        return;
    for (Connection* connection : receivers(ApiPluginEvent::CurrentSceneChanged))
        d->adapter->notifyCurrentSceneChanged(connection, qulonglong(scene->id()));
}

void ApiPluginManager::sendCurrentModelChanged()
{
    VizaCore* core = d->core;
    Model* model = core ? core->currentSceneModel() : nullptr;
    if (!model)
        return;
    for (Connection* connection : receivers(ApiPluginEvent::CurrentModelChanged))
        d->adapter->notifyCurrentModelChanged(connection, qulonglong(model->id()));
}

void ApiPluginManager::sendFrameUpdated()
{
    // Once per frame: without an enabled, connected subscriber nothing is built.
    VizaCore* core = d->core;
    const QList<Connection*> connections = receivers(ApiPluginEvent::FrameUpdated);
    if (!core || connections.isEmpty())
        return;
    PluginApi::FrameData frame;
    for (Scene* scene : core->scenes()) {
        for (Model* model : scene->models()) {
            // A collaborator's values are theirs to share.
            if (model->isCollaborationLocked())
                continue;
            PluginApi::ModelFrame entry;
            entry.modelId = qulonglong(model->id());
            entry.vizaParameterValues = model->sourceValues().data();
            const QList<ControlParameter*> controls = model->controlParameters();
            entry.morvexParameterValues.reserve(controls.size());
            for (ControlParameter* control : controls)
                entry.morvexParameterValues.insert(control->controlId(), control->value());
            frame.models.append(std::move(entry));
        }
    }
    d->adapter->notifyFrameUpdated(connections, frame);
}

void ApiPluginManager::sendScenesChanged()
{
    const QList<Connection*> connections = receivers(ApiPluginEvent::ScenesChanged);
    if (connections.isEmpty())
        return;
    const QList<PluginApi::SceneInfo> scenes = sceneInfos();
    for (Connection* connection : connections)
        d->adapter->notifyScenesChanged(connection, scenes);
}

void ApiPluginManager::sendModelsChanged()
{
    const QList<Connection*> connections = receivers(ApiPluginEvent::ModelsChanged);
    if (connections.isEmpty())
        return;
    const QList<PluginApi::ModelInfo> models = modelInfos();
    for (Connection* connection : connections)
        d->adapter->notifyModelsChanged(connection, models);
}

void ApiPluginManager::sendItemsChanged()
{
    const QList<Connection*> connections = receivers(ApiPluginEvent::ItemsChanged);
    if (connections.isEmpty())
        return;
    const QList<PluginApi::ItemInfo> items = itemInfos();
    for (Connection* connection : connections)
        d->adapter->notifyItemsChanged(connection, items);
}

void ApiPluginManager::sendLaunchButtonClicked(int row)
{
    ApiPluginList* list = d->list;
    PluginApi::WebSocketServer* server = d->server;
    if (!list || !server || !d->adapter)
        return;
    const QString token = list->tokenAt(row);
    if (token.isEmpty())
        return;
    if (Connection* connection = server->findConnection(token))
        d->adapter->notifyLaunchButtonClicked(connection);
}

} // namespace Vexalo::Orvena::Viza
