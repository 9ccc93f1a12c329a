#include "plugin/ApiPluginManager.h"

#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>

#include "app/ImageProvider.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Image.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "online/content/DownloadManager.h"
#include "plugin/ApiPluginDownloadList.h"
#include "plugin/ApiPluginList.h"
#include "plugin/ApiPluginManagerImpl.h"
#include "plugin/ApiPluginPlacement.h"
#include "plugin/api/Adapter.h"
#include "plugin/api/Connection.h"
#include "plugin/api/WebSocketServer.h"
#include "qtex/LaunchProcess.h"

namespace Vexalo::Orvena::Viza {

using PluginApi::Adapter;
using PluginApi::WebSocketServer;

namespace {
// Icon ids are never reused within a run, so a row's picture never shows under another row.
int nextIconNumber = 0;

} // namespace

ApiPluginManager::ApiPluginManager(QObject* parent)
    : ApiPluginManagerPort(parent)
    , d(std::make_unique<Impl>())
{
    d->core = qobject_cast<VizaCore*>(parent);
    d->list = new ApiPluginList(this);
    d->downloadList = new ApiPluginDownloadList(d->core, this);
    d->adapter = new Adapter;
    d->server = new WebSocketServer(d->adapter);

    if (ApiPluginList* list = d->list) {
        connect(list, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                    if (!roles.isEmpty() && !roles.contains(int(ApiPluginList::Role::pluginEnabled)))
                        return;
                    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                        notifyPluginEnabledChanged(row);
                });
        connect(list, &ApiPluginList::removed, this, &ApiPluginManager::clearTrackingDeviceToken);
    }
    connectAdapter();
    connectCore();
}

ApiPluginManager::~ApiPluginManager()
{
    // The adapter has no parent; it takes the server and every connection with it.
    delete d->adapter.data();
}

void ApiPluginManager::connectAdapter()
{
    Adapter* adapter = d->adapter;
    if (!adapter)
        return;
    connect(adapter, &Adapter::disconnected, this, [this](const QString& token) {
        if (ApiPluginList* list = d->list)
            list->setConnected(token, false);
    });
    connect(adapter, &Adapter::registerPluginRequested, this, &ApiPluginManager::handleRegisterPlugin);
    connect(adapter, &Adapter::establishConnectionRequested, this, &ApiPluginManager::handleEstablishConnection);
    connect(adapter, &Adapter::getConnectionStatusRequested, this, &ApiPluginManager::handleGetConnectionStatus);
    connect(adapter, &Adapter::registerPluginPathRequested, this, &ApiPluginManager::handleRegisterPluginPath);
    connect(adapter, &Adapter::notifyCurrentSceneChangedRequested, this,
            &ApiPluginManager::handleNotifyCurrentSceneChanged);
    connect(adapter, &Adapter::notifyCurrentModelChangedRequested, this,
            &ApiPluginManager::handleNotifyCurrentModelChanged);
    connect(adapter, &Adapter::notifyFrameUpdatedRequested, this, &ApiPluginManager::handleNotifyFrameUpdated);
    connect(adapter, &Adapter::notifyScenesChangedRequested, this, &ApiPluginManager::handleNotifyScenesChanged);
    connect(adapter, &Adapter::notifyModelsChangedRequested, this, &ApiPluginManager::handleNotifyModelsChanged);
    connect(adapter, &Adapter::notifyItemsChangedRequested, this, &ApiPluginManager::handleNotifyItemsChanged);

    // The data requests, in the adapter's order; each answered once.
    connect(adapter, &Adapter::getVizaParametersRequested, this, &ApiPluginManager::handleGetVizaParameters);
    connect(adapter, &Adapter::getVizaParameterValuesRequested, this, &ApiPluginManager::handleGetVizaParameterValues);
    connect(adapter, &Adapter::setVizaParameterValuesRequested, this, &ApiPluginManager::handleSetVizaParameterValues);
    connect(adapter, &Adapter::insertVizaParametersRequested, this, &ApiPluginManager::handleInsertVizaParameters);
    connect(adapter, &Adapter::getMorvexParametersRequested, this, &ApiPluginManager::handleGetMorvexParameters);
    connect(adapter, &Adapter::getMorvexParameterValuesRequested, this,
            &ApiPluginManager::handleGetMorvexParameterValues);
    connect(adapter, &Adapter::setMorvexParameterValuesRequested, this,
            &ApiPluginManager::handleSetMorvexParameterValues);
    connect(adapter, &Adapter::resetMorvexParameterValuesRequested, this,
            &ApiPluginManager::handleResetMorvexParameterValues);
    connect(adapter, &Adapter::trackingValuesRequested, this, &ApiPluginManager::handleSetTrackingParameterValues);
    connect(adapter, &Adapter::getScenesRequested, this, &ApiPluginManager::handleGetScenes);
    connect(adapter, &Adapter::getCurrentSceneIdRequested, this, &ApiPluginManager::handleGetCurrentSceneId);
    connect(adapter, &Adapter::getRegisteredModelsRequested, this, &ApiPluginManager::handleGetRegisteredModels);
    connect(adapter, &Adapter::getRegisteredModelIconsRequested, this,
            &ApiPluginManager::handleGetRegisteredModelIcons);
    connect(adapter, &Adapter::registerModelRequested, this, &ApiPluginManager::handleRegisterModel);
    connect(adapter, &Adapter::addModelRequested, this, &ApiPluginManager::handleAddModel);
    connect(adapter, &Adapter::changeModelRequested, this, &ApiPluginManager::handleChangeModel);
    connect(adapter, &Adapter::removeModelRequested, this, &ApiPluginManager::handleRemoveModel);
    connect(adapter, &Adapter::getModelsRequested, this, &ApiPluginManager::handleGetModels);
    connect(adapter, &Adapter::getCurrentModelIdRequested, this, &ApiPluginManager::handleGetCurrentModelId);
    connect(adapter, &Adapter::setModelColorRequested, this, &ApiPluginManager::handleSetModelColor);
    connect(adapter, &Adapter::getPartsTreeRequested, this, &ApiPluginManager::handleGetPartsTree);
    connect(adapter, &Adapter::getPartsRequested, this, &ApiPluginManager::handleGetParts);
    connect(adapter, &Adapter::setPartsColorRequested, this, &ApiPluginManager::handleSetPartsColor);
    connect(adapter, &Adapter::getDrawablesRequested, this, &ApiPluginManager::handleGetDrawables);
    connect(adapter, &Adapter::setDrawablesColorRequested, this, &ApiPluginManager::handleSetDrawablesColor);
    connect(adapter, &Adapter::triggerModelHotkeyRequested, this, &ApiPluginManager::handleTriggerModelHotkey);
    connect(adapter, &Adapter::moveModelRequested, this, &ApiPluginManager::handleMoveModel);
    connect(adapter, &Adapter::resetPoseRequested, this, &ApiPluginManager::handleResetPose);
    connect(adapter, &Adapter::getMotionsRequested, this, &ApiPluginManager::handleGetMotions);
    connect(adapter, &Adapter::startMotionRequested, this, &ApiPluginManager::handleStartMotion);
    connect(adapter, &Adapter::stopMotionRequested, this, &ApiPluginManager::handleStopMotion);
    connect(adapter, &Adapter::getExpressionsRequested, this, &ApiPluginManager::handleGetExpressions);
    connect(adapter, &Adapter::startExpressionRequested, this, &ApiPluginManager::handleStartExpression);
    connect(adapter, &Adapter::stopExpressionRequested, this, &ApiPluginManager::handleStopExpression);
    connect(adapter, &Adapter::stopAllExpressionsRequested, this, &ApiPluginManager::handleStopAllExpressions);
    connect(adapter, &Adapter::getRegisteredItemsRequested, this, &ApiPluginManager::handleGetRegisteredItems);
    connect(adapter, &Adapter::addItemRequested, this, &ApiPluginManager::handleAddItem);
    connect(adapter, &Adapter::removeItemRequested, this, &ApiPluginManager::handleRemoveItem);
    connect(adapter, &Adapter::getItemsRequested, this, &ApiPluginManager::handleGetItems);
    connect(adapter, &Adapter::moveItemRequested, this, &ApiPluginManager::handleMoveItem);
    connect(adapter, &Adapter::getEffectsRequested, this, &ApiPluginManager::handleGetEffects);
    connect(adapter, &Adapter::getEffectParametersRequested, this, &ApiPluginManager::handleGetEffectParameters);
    connect(adapter, &Adapter::setEffectParameterValuesRequested, this,
            &ApiPluginManager::handleSetEffectParameterValues);
    connect(adapter, &Adapter::getEffectGroupsRequested, this, &ApiPluginManager::handleGetEffectGroups);
    connect(adapter, &Adapter::enableEffectGroupRequested, this, &ApiPluginManager::handleEnableEffectGroup);
    connect(adapter, &Adapter::disableEffectGroupRequested, this, &ApiPluginManager::handleDisableEffectGroup);
}

ApiPluginList* ApiPluginManager::pluginList() const
{
    return d->list;
}

ApiPluginDownloadList* ApiPluginManager::downloadList() const
{
    return d->downloadList;
}

PluginApi::Adapter* ApiPluginManager::adapter() const
{
    return d->adapter;
}

PluginApi::WebSocketServer* ApiPluginManager::server() const
{
    return d->server;
}

// The list and its programs.

void ApiPluginManager::addPlugin(ApiPluginRecord record)
{
    if (!record.icon.isNull() && record.iconId.isEmpty()) {
        record.iconId = QStringLiteral("api_plugin/icon/%1").arg(nextIconNumber++);
        VizaCore* core = d->core;
        if (ImageProvider* images = core ? core->imageProvider() : nullptr)
            images->setImage(record.iconId, record.icon, this);
    }
    if (ApiPluginList* list = d->list)
        list->append(record);
}

QString ApiPluginManager::generateToken()
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The operating system's source: a seeded generator's state can be recovered from the
    // tokens it gave out, and the next plug-in's token predicted.
    QRandomGenerator* random = QRandomGenerator::system();
    QString token;
    token.reserve(64);
    while (token.size() < 64) {
        const quint64 draw = random->generate64() & 0x3f;
        if (draw < 62)
            token.append(QLatin1Char(alphabet[draw]));
    }
    return token;
}

QByteArray ApiPluginManager::programFileHash(const QString& path, QCryptographicHash::Algorithm algorithm)
{
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(algorithm);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return {};
    return hash.result();
}

void ApiPluginManager::clearTrackingDeviceToken(const QString& token)
{
    VizaCore* core = d->core;
    if (!core)
        return;
    for (Scene* scene : core->scenes()) {
        for (Model* model : scene->models()) {
            if (model->pluginTrackingDeviceToken() == token)
                model->setPluginTrackingDeviceToken(QString());
        }
    }
}

void ApiPluginManager::notifyPluginEnabledChanged(int row)
{
    ApiPluginList* list = d->list;
    WebSocketServer* server = d->server;
    Adapter* adapter = d->adapter;
    if (!list || !server || !adapter)
        return;
    const ApiPluginRecord record = list->recordAt(row);
    if (record.token.isEmpty())
        return;
    if (PluginApi::Connection* connection = server->findConnection(record.token))
        adapter->notifyEnabledChanged(connection, record.enabled);
}

// Listening.

int ApiPluginManager::port() const
{
    return d->port;
}

bool ApiPluginManager::setPort(int port)
{
    if (port == d->port)
        return true;
    if (isListening())
        return false;
    d->port = port;
    emit portChanged(port);
    return true;
}

bool ApiPluginManager::isListening() const
{
    WebSocketServer* server = d->server;
    return server && server->isListening();
}

void ApiPluginManager::startListening()
{
    WebSocketServer* server = d->server;
    if (!server || server->isListening())
        return;
    // Any page the user visits can reach a loopback port; other machines never reach it.
    server->listen(quint16(d->port), true);
    if (!server->isListening())
        return;
    const int actual = server->serverPort();
    if (actual != d->port) {
        d->port = actual;
        emit portChanged(actual);
    }
    emit listeningChanged(true);
    ApiPluginList* list = d->list;
    for (int row = 0; list && row < list->rowCount(); ++row) {
        const ApiPluginRecord record = list->recordAt(row);
        if (record.enabled && record.autoStart)
            launchPlugin(row);
    }
}

int ApiPluginManager::takenPort() const
{
    WebSocketServer* server = d->server;
    return server ? server->takenPort() : 0;
}

void ApiPluginManager::stopListening()
{
    WebSocketServer* server = d->server;
    if (!server || !server->isListening())
        return;
    server->close();
    emit listeningChanged(false);
}

void ApiPluginManager::launchPlugin(qsizetype row)
{
    ApiPluginList* list = d->list;
    if (!list || row < 0 || row > std::numeric_limits<int>::max())
        return;
    const ApiPluginRecord record = list->recordAt(int(row));
    if (record.programPath.isEmpty())
        return;
    // The whole file, now: a program that changed since the plug-in named it is not started.
    if (programFileHash(record.programPath, QCryptographicHash::Sha256) != record.programHash) {
        qWarning().noquote() << "Failed to launch plugin" << record.name;
        return;
    }
    if (!launchProcess(record.programPath, {QStringLiteral("-l"), QStringLiteral("-p"), QString::number(d->port)}))
        qWarning().noquote() << "Failed to launch plugin:" << record.programPath;
}

// The shared check and look-ups.

bool ApiPluginManager::checkRequest(int id, const QString& token)
{
    ApiPluginList* list = d->list;
    Adapter* adapter = d->adapter;
    if (!adapter)
        return false;
    // A connection that never registered holds no token; a stored row without one is nobody's.
    const ApiPluginRecord* record = list && !token.isEmpty() ? list->find(token) : nullptr;
    if (!record) {
        adapter->sendInvalidTokenError(id);
        return false;
    }
    if (!record->enabled) {
        adapter->sendPluginDisabledError(id);
        return false;
    }
    return true;
}

Model* ApiPluginManager::findModel(int id, qulonglong modelId)
{
    VizaCore* core = d->core;
    Model* found = nullptr;
    if (core && isModelId(qint64(modelId)) && modelId < quint64(idRangeEnd)) {
        if (Model* model = core->model(ModelId(modelId))) {
            found = model->isCollaborationLocked() ? nullptr : model;
        } else if (Item* item = core->item(modelObjectId(ModelId(modelId)))) {
            found = item->isModel() && !item->isAttached() ? item->model() : nullptr;
        }
    }
    if (!found) {
        if (Adapter* adapter = d->adapter)
            adapter->sendInvalidModelIdError(id, modelId);
    }
    return found;
}

Model* ApiPluginManager::findSceneModel(int id, qulonglong modelId, bool localOnly)
{
    VizaCore* core = d->core;
    Model* model = core && modelId >= quint64(firstModelId) && modelId < quint64(firstImageId)
                       ? core->model(ModelId(modelId))
                       : nullptr;
    if (model && localOnly && model->isCollaborationLocked())
        model = nullptr;
    if (!model) {
        if (Adapter* adapter = d->adapter)
            adapter->sendInvalidModelIdError(id, modelId);
    }
    return model;
}

Item* ApiPluginManager::findItem(int id, qulonglong itemId)
{
    VizaCore* core = d->core;
    Item* item = nullptr;
    if (core && itemId >= quint64(firstModelId) && itemId < quint64(firstImageId))
        item = core->item(modelObjectId(ModelId(itemId)));
    else if (core && itemId >= quint64(firstImageId) && itemId < quint64(firstImageId) + 10000)
        item = core->item(imageObjectId(ImageId(itemId)));
    if (item && item->isAttached())
        item = nullptr;
    if (!item) {
        if (Adapter* adapter = d->adapter)
            adapter->sendInvalidItemIdError(id, itemId);
    }
    return item;
}

PluginApi::ModelInfo ApiPluginManager::modelInfo(Model* model) const
{
    PluginApi::ModelInfo info;
    if (!model)
        return info;
    const bool remote = model->isCollaborationLocked();
    info.local = !remote;
    info.modelId = qulonglong(model->id());
    auto* scene = qobject_cast<Scene*>(model->scene());
    info.sceneId = scene ? qulonglong(scene->id()) : PluginApi::noId;
    info.name = model->name();
    if (!remote) {
        info.modelPath = localPath(model->modelUrl());
        info.iconPath = localPath(model->iconUrl());
    }
    const Placement at = placementOf(model->transform(), model->localMatrix(), model->mvpMatrix());
    info.positionX = at.positionX;
    info.positionY = at.positionY;
    info.scale = at.scale;
    info.rotation = at.rotation;
    return info;
}

QList<PluginApi::ModelInfo> ApiPluginManager::modelInfos() const
{
    QList<PluginApi::ModelInfo> infos;
    VizaCore* core = d->core;
    if (!core)
        return infos;
    for (Scene* scene : core->scenes()) {
        for (Model* model : scene->models())
            infos.append(modelInfo(model));
    }
    return infos;
}

PluginApi::ItemInfo ApiPluginManager::itemInfo(Item* item, Scene* scene) const
{
    PluginApi::ItemInfo info;
    if (!item)
        return info;
    info.itemId = qulonglong(item->sceneObjectId().id);
    info.sceneId = scene ? qulonglong(scene->id()) : PluginApi::noId;
    info.name = item->name();
    info.itemPath = localPath(item->url());
    if (Model* model = item->model()) {
        info.itemType = QStringLiteral("Vexalo");
        info.iconPath = localPath(model->iconUrl());
    } else {
        Image* image = item->image();
        info.itemType = image && image->images().size() > 1 ? QStringLiteral("Animated") : QStringLiteral("Still");
        const QString icon = localPath(item->iconUrl());
        info.iconPath = icon.isEmpty() ? QString() : QFileInfo(info.itemPath).dir().absoluteFilePath(icon);
    }
    if (Framework::InterpolatedTransform2D* transform = item->transform()) {
        const Placement at = placementOf(*transform, item->matrix(), item->mvpMatrix());
        info.positionX = at.positionX;
        info.positionY = at.positionY;
        info.scale = at.scale;
        info.rotation = at.rotation;
    }
    return info;
}

QList<PluginApi::ItemInfo> ApiPluginManager::itemInfos() const
{
    QList<PluginApi::ItemInfo> infos;
    VizaCore* core = d->core;
    if (!core)
        return infos;
    for (Scene* scene : core->scenes()) {
        for (Item* item : scene->items()) {
            if (!item->isAttached())
                infos.append(itemInfo(item, scene));
        }
    }
    return infos;
}

// Registration, handshake and subscriptions.

void ApiPluginManager::handleRegisterPlugin(int id, const PluginApi::PluginInfo& info)
{
    Adapter* adapter = d->adapter;
    ApiPluginList* list = d->list;
    if (!adapter || !list)
        return;
    if (info.name.isEmpty()) {
        adapter->sendInvalidPluginNameError(id);
        return;
    }
    // A connection that registers again keeps only its newest record.
    const int earlier = info.token.isEmpty() ? -1 : list->rowOf(info.token);
    if (earlier >= 0)
        list->removeRows(earlier, 1);

    ApiPluginRecord record;
    record.name = info.name;
    record.developer = info.developer;
    record.version = info.version;
    record.apiVersion = info.apiVersion;
    record.icon = info.icon;
    record.isTrackingDevice = info.isTrackingDevice;
    record.origin = info.origin;
    do
        record.token = generateToken();
    while (list->contains(record.token));
    addPlugin(record);
    list->setConnected(record.token, true);
    qInfo().noquote() << "[ApiPluginManager] registered plug-in" << info.name;
    adapter->respondRegisterPlugin(id, record.token);
}

void ApiPluginManager::handleEstablishConnection(int id, const PluginApi::PluginInfo& info)
{
    Adapter* adapter = d->adapter;
    ApiPluginList* list = d->list;
    if (!adapter || !list)
        return;
    if (info.name.isEmpty()) {
        adapter->sendInvalidPluginNameError(id);
        return;
    }
    // A token not listed has an empty name, which never matches.
    if (info.token.size() != 64 || list->record(info.token).name != info.name) {
        adapter->sendInvalidTokenError(id);
        return;
    }
    if (!info.version.isEmpty())
        list->setVersion(info.token, info.version);
    list->setApiVersion(info.token, info.apiVersion);
    list->setOrigin(info.token, info.origin);
    list->setConnected(info.token, true);
    qInfo().noquote() << "[ApiPluginManager] connected plug-in" << info.name;
    adapter->respondEstablishConnection(id, info.token, list->record(info.token).enabled);
}

void ApiPluginManager::handleGetConnectionStatus(int id, const QString& token)
{
    Adapter* adapter = d->adapter;
    ApiPluginList* list = d->list;
    if (!adapter)
        return;
    if (list && !token.isEmpty() && list->contains(token))
        adapter->respondGetConnectionStatus(id, true, list->record(token).enabled);
    else
        adapter->respondGetConnectionStatus(id, false, false);
}

bool ApiPluginManager::subscribe(int id, const QString& token, ApiPluginEvent event, bool enabled)
{
    if (!checkRequest(id, token))
        return false;
    ApiPluginList* list = d->list;
    ApiPluginSubscriptions flags = list->subscriptions(token);
    subscription(flags, event) = enabled;
    list->setSubscriptions(token, flags);
    return true;
}

void ApiPluginManager::handleNotifyCurrentSceneChanged(int id, const QString& token, bool enabled)
{
    if (subscribe(id, token, ApiPluginEvent::CurrentSceneChanged, enabled))
        d->adapter->respondNotifyCurrentSceneChanged(id);
}

void ApiPluginManager::handleNotifyCurrentModelChanged(int id, const QString& token, bool enabled)
{
    if (subscribe(id, token, ApiPluginEvent::CurrentModelChanged, enabled))
        d->adapter->respondNotifyCurrentModelChanged(id);
}

void ApiPluginManager::handleNotifyFrameUpdated(int id, const QString& token, bool enabled)
{
    if (subscribe(id, token, ApiPluginEvent::FrameUpdated, enabled))
        d->adapter->respondNotifyFrameUpdated(id);
}

void ApiPluginManager::handleNotifyScenesChanged(int id, const QString& token, bool enabled)
{
    if (subscribe(id, token, ApiPluginEvent::ScenesChanged, enabled))
        d->adapter->respondNotifyScenesChanged(id);
}

void ApiPluginManager::handleNotifyModelsChanged(int id, const QString& token, bool enabled)
{
    if (subscribe(id, token, ApiPluginEvent::ModelsChanged, enabled))
        d->adapter->respondNotifyModelsChanged(id);
}

void ApiPluginManager::handleNotifyItemsChanged(int id, const QString& token, bool enabled)
{
    if (subscribe(id, token, ApiPluginEvent::ItemsChanged, enabled))
        d->adapter->respondNotifyItemsChanged(id);
}

void ApiPluginManager::handleRegisterPluginPath(int id, const QString& token, const QString& path)
{
    if (!checkRequest(id, token))
        return;
    // The stored path is the file itself, so a link cannot name one file for the digest and
    // another for the launch later.
    const QFileInfo named(path);
    const QString canonical = named.isAbsolute() ? named.canonicalFilePath() : QString();
    const QFileInfo file(canonical);
    const QByteArray digest = !canonical.isEmpty() && file.isFile() && file.isExecutable()
                                  ? programFileHash(canonical, QCryptographicHash::Sha256)
                                  : QByteArray();
    if (digest.isEmpty()) {
        d->adapter->sendInvalidPluginPathError(id);
        return;
    }
    d->list->setProgram(token, canonical, digest);
    d->adapter->respondRegisterPluginPath(id);
}

// The settings and the download manager.

void ApiPluginManager::bindDownloadManager()
{
    connectDownloadManager();
}

void bindApiPluginManager(Settings* settings, ApiPluginManager* plugins)
{
    if (!settings || !plugins)
        return;
    QObject::connect(plugins, &ApiPluginManager::listeningChanged, settings, &Settings::mirrorPluginApiEnabled);
    QObject::connect(plugins, &ApiPluginManager::portChanged, settings, &Settings::mirrorPluginApiPort);
    for (const ApiPluginSetting& stored : settings->apiPlugins()) {
        ApiPluginRecord record;
        record.token = stored.token;
        record.name = stored.name;
        record.developer = stored.developer;
        record.version = stored.version;
        record.icon = stored.icon;
        record.approved = stored.approved;
        record.enabled = stored.enabled;
        record.autoStart = stored.autoStart;
        record.programPath = stored.programPath;
        record.programHash = stored.programHash;
        record.isTrackingDevice = stored.isTrackingDevice;
        plugins->addPlugin(record);
    }
    plugins->setPort(settings->pluginApiPort());
    if (settings->pluginApiEnabled())
        plugins->startListening();
}

void ApiPluginManager::bindToSettings(Settings* settings)
{
    bindApiPluginManager(settings, this);
}

QList<ApiPluginSetting> ApiPluginManager::pluginSettings() const
{
    QList<ApiPluginSetting> plugins;
    ApiPluginList* list = d->list;
    for (int row = 0; list && row < list->rowCount(); ++row) {
        const ApiPluginRecord r = list->recordAt(row);
        plugins.append({r.token, r.name, r.developer, r.version, r.icon, r.approved, r.enabled, r.autoStart,
                        r.programPath, r.programHash, r.isTrackingDevice});
    }
    return plugins;
}

UpperPart<ApiPluginManagerPort, ApiPluginManager> createApiPluginManager(VizaCore* core)
{
    return upperPart<ApiPluginManagerPort>(new ApiPluginManager(core));
}

} // namespace Vexalo::Orvena::Viza
