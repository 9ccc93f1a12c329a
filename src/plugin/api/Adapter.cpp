#include "plugin/api/Adapter.h"

#include <climits>
#include <deque>

#include <QMetaMethod>
#include <QPointer>
#include <QTimer>
#include <QVersionNumber>
#include <QtDebug>

#include "plugin/api/Connection.h"

namespace Vexalo::Orvena::PluginApi {

namespace {

// One counter for the whole process, so no two adapters hand out the same number.
int requestCounter = 0;

struct PendingRequest
{
    QPointer<Connection> connection;
    Message request;
    // The connection as a key: it outlives the guarded pointer, so the entries of a connection
    // that is gone can still be found and dropped.
    const Connection* owner = nullptr;
    QTimer* delay = nullptr;
};

std::chrono::milliseconds steadyNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

int majorVersion(const QString& text)
{
    const QVersionNumber number = QVersionNumber::fromString(text);
    return number.isNull() ? 0 : number.majorVersion();
}

const int currentMajorVersion = majorVersion(Message::currentVersion);

} // namespace

int nextRequestId(int last, const std::function<bool(int)>& pending)
{
    int next = last;
    do {
        next = next >= INT_MAX || next < 0 ? 1 : next + 1;
    } while (pending && pending(next));
    return next;
}

struct Adapter::Impl
{
    Adapter* q;
    QHash<int, PendingRequest> pending;
    // Unanswered requests and accepted registrations per connection.
    QHash<const Connection*, int> outstanding;
    QHash<const Connection*, int> registrations;
    std::deque<std::chrono::milliseconds> recentRegistrations;
    std::function<std::chrono::milliseconds()> clock = steadyNow;

    explicit Impl(Adapter* adapter)
        : q(adapter)
    {}

    // A connection's entries, its delay tests and its counts end with it: their answers could
    // go nowhere.
    void watch(Connection* connection)
    {
        if (!connection || outstanding.contains(connection))
            return;
        outstanding.insert(connection, 0);
        const Connection* key = connection;
        QObject::connect(connection, &QObject::destroyed, q, [this, key] { forget(key); });
    }

    void forget(const Connection* key)
    {
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->owner == key) {
                delete it->delay;
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        outstanding.remove(key);
        registrations.remove(key);
    }

    int insert(Connection* connection, const Message& request)
    {
        requestCounter = nextRequestId(requestCounter, [this](int id) { return pending.contains(id); });
        PendingRequest entry;
        entry.connection = connection;
        entry.request = request;
        entry.owner = connection;
        pending.insert(requestCounter, entry);
        if (connection)
            ++outstanding[connection];
        return requestCounter;
    }

    // Finds the entry and takes it out in one step: it is gone whatever follows.
    bool take(int id, PendingRequest& entry)
    {
        const auto it = pending.constFind(id);
        if (it == pending.constEnd())
            return false;
        entry = *it;
        pending.erase(it);
        if (entry.owner) {
            const auto count = outstanding.find(entry.owner);
            if (count != outstanding.end() && *count > 0)
                --*count;
        }
        if (entry.delay) {
            entry.delay->stop();
            entry.delay->deleteLater();
        }
        return true;
    }

    // The shared steps of every respond and error slot; `fill` completes Data (and may bind
    // the token to the entry's connection) before the message goes out, last.
    template <class Fill>
    void answer(int id, Type::Enum type, Fill&& fill)
    {
        PendingRequest entry;
        if (!take(id, entry) || !entry.connection)
            return;
        Message message;
        message.id = entry.request.id;
        message.type = type;
        message.method = entry.request.method;
        fill(message, entry);
        entry.connection->send(QJsonDocument(message.toJsonObject()));
    }

    void respond(int id)
    {
        answer(id, Type::Response, [](Message&, const PendingRequest&) {});
    }

    void error(int id, const QString& errorType)
    {
        answer(id, Type::Error, [&](Message& message, const PendingRequest&) {
            message.data.insert(QLatin1String("ErrorType"), errorType);
        });
    }

    template <class Fill>
    void notify(Connection* connection, Method::Enum method, Fill&& fill)
    {
        if (!connection)
            return;
        Message message;
        message.type = Type::Event;
        message.method = method;
        fill(message.data);
        connection->send(QJsonDocument(message.toJsonObject()));
    }

    void startDelayTest(int id, const Message& request)
    {
        const int delay = request.data.value(QLatin1String("Delay")).toInt(1000);
        // A timer with a negative interval never fires; such a test is answered at once.
        if (delay < 0) {
            q->respondDelayTest(id);
            return;
        }
        auto* timer = new QTimer(q);
        timer->setSingleShot(true);
        // A coarse timer may fire a little early; a plug-in times its round trip against it.
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(delay);
        QObject::connect(timer, &QTimer::timeout, q, [this, id] { q->respondDelayTest(id); });
        pending[id].delay = timer;
        timer->start();
    }

    // Any page the user visits can reach the port: registrations are bounded per connection
    // and per minute, so a page cannot fill the plug-in list.
    bool mayRegister(const Connection* connection)
    {
        if (registrations.value(connection) >= maxRegistrationsPerConnection)
            return false;
        const std::chrono::milliseconds now = clock();
        while (!recentRegistrations.empty() && now - recentRegistrations.front() >= std::chrono::minutes(1))
            recentRegistrations.pop_front();
        if (recentRegistrations.size() >= std::size_t(maxRegistrationsPerMinute))
            return false;
        recentRegistrations.push_back(now);
        if (connection)
            ++registrations[connection];
        return true;
    }

    void refuse(int id, Connection* connection, const char* why)
    {
        PendingRequest entry;
        take(id, entry);
        qWarning().noquote()
            << QStringLiteral("[PluginApi::Adapter] %1; the connection is closed (1008).").arg(QLatin1String(why));
        if (connection)
            connection->closeWithCode(1008);
    }

    bool dispatch(int id, Connection* connection, const Message& request);
};

Adapter::Adapter(QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>(this))
{
    registerMetaTypes();
}

Adapter::~Adapter() = default;

void Adapter::setClock(std::function<std::chrono::milliseconds()> clock)
{
    d->clock = clock ? std::move(clock) : steadyNow;
}

void Adapter::reportSent(const QString& token, const QJsonDocument& document)
{
    if (isSignalConnected(QMetaMethod::fromSignal(&Adapter::messageSent)))
        emit messageSent(token, QString::fromUtf8(document.toJson(QJsonDocument::Indented)));
}

bool Adapter::handleMessage(Connection* connection, const QJsonDocument& document)
{
    const QString token = connection ? connection->token : QString();
    if (isSignalConnected(QMetaMethod::fromSignal(&Adapter::messageReceived)))
        emit messageReceived(token, document.isNull() ? QString()
                                                      : QString::fromUtf8(document.toJson(QJsonDocument::Indented)));

    d->watch(connection);
    if (connection && d->outstanding.value(connection) >= maxPendingPerConnection) {
        qWarning().noquote() << QStringLiteral("[PluginApi::Adapter] %1 requests wait for an answer; the "
                                               "connection is closed (1008).")
                                    .arg(maxPendingPerConnection);
        connection->closeWithCode(1008);
        return false;
    }

    const Message request = Message::fromJsonObject(document.object());
    const int id = d->insert(connection, request);

    if (request.version.isEmpty()) {
        sendInvalidApiError(id);
        return false;
    }
    if (majorVersion(request.version) != currentMajorVersion) {
        sendUnsupportedVersionError(id);
        return false;
    }
    if (request.type != Type::Request) {
        sendInvalidTypeError(id);
        return false;
    }
    return d->dispatch(id, connection, request);
}

bool Adapter::Impl::dispatch(int id, Connection* connection, const Message& request)
{
    const QString token = connection ? connection->token : QString();
    switch (request.method) {
    case Method::DelayTest:
        startDelayTest(id, request);
        return true;
    case Method::RegisterPlugin: {
        if (!mayRegister(connection)) {
            refuse(id, connection, "Too many plug-in registrations");
            return false;
        }
        PluginInfo info;
        info.token = token;
        info.origin = connection ? connection->origin : QString();
        info.apiVersion = request.version;
        emit q->registerPluginRequested(id, info);
        return true;
    }
    case Method::EstablishConnection: {
        PluginInfo info;
        info.origin = connection ? connection->origin : QString();
        info.apiVersion = request.version;
        emit q->establishConnectionRequested(id, info);
        return true;
    }
    case Method::GetConnectionStatus:
        emit q->getConnectionStatusRequested(id, token);
        return true;
    case Method::RegisterPluginPath:
        emit q->registerPluginPathRequested(id, token, {});
        return true;
    case Method::NotifyCurrentSceneChanged:
        emit q->notifyCurrentSceneChangedRequested(id, token, true);
        return true;
    case Method::NotifyCurrentModelChanged:
        emit q->notifyCurrentModelChangedRequested(id, token, true);
        return true;
    case Method::NotifyFrameUpdated:
        emit q->notifyFrameUpdatedRequested(id, token, true);
        return true;
    case Method::NotifyScenesChanged:
        emit q->notifyScenesChangedRequested(id, token, true);
        return true;
    case Method::NotifyModelsChanged:
        emit q->notifyModelsChangedRequested(id, token, true);
        return true;
    case Method::NotifyItemsChanged:
        emit q->notifyItemsChangedRequested(id, token, true);
        return true;
    case Method::GetVizaParameters:
        emit q->getVizaParametersRequested(id, token);
        return true;
    case Method::GetVizaParameterValues:
        emit q->getVizaParameterValuesRequested(id, token, noId, {});
        return true;
    case Method::SetVizaParameterValues:
        emit q->setVizaParameterValuesRequested(id, token, noId, {}, true, QDateTime::currentMSecsSinceEpoch());
        return true;
    case Method::InsertVizaParameters:
        emit q->insertVizaParametersRequested(id, token, {});
        return true;
    case Method::GetMorvexParameters:
        emit q->getMorvexParametersRequested(id, token, noId);
        return true;
    case Method::GetMorvexParameterValues:
        emit q->getMorvexParameterValuesRequested(id, token, noId, {});
        return true;
    case Method::SetMorvexParameterValues:
        emit q->setMorvexParameterValuesRequested(id, token, noId, {});
        return true;
    case Method::ResetMorvexParameterValues:
        emit q->resetMorvexParameterValuesRequested(id, token, noId);
        return true;
    case Method::SetTrackingParameterValues:
        emit q->setTrackingParameterValuesRequested(id, token, {}, QDateTime::currentMSecsSinceEpoch());
        return true;
    case Method::GetScenes:
        emit q->getScenesRequested(id, token);
        return true;
    case Method::GetCurrentSceneId:
        emit q->getCurrentSceneIdRequested(id, token);
        return true;
    case Method::GetRegisteredModels:
        emit q->getRegisteredModelsRequested(id, token);
        return true;
    case Method::GetRegisteredModelIcons:
        emit q->getRegisteredModelIconsRequested(id, token, {});
        return true;
    case Method::RegisterModel:
        emit q->registerModelRequested(id, token, {}, {});
        return true;
    case Method::AddModel:
        emit q->addModelRequested(id, token, noId, {});
        return true;
    case Method::ChangeModel:
        emit q->changeModelRequested(id, token, noId, {});
        return true;
    case Method::RemoveModel:
        emit q->removeModelRequested(id, token, noId);
        return true;
    case Method::GetModels:
        emit q->getModelsRequested(id, token);
        return true;
    case Method::GetCurrentModelId:
        emit q->getCurrentModelIdRequested(id, token);
        return true;
    case Method::SetModelColor:
        emit q->setModelColorRequested(id, token, noId, {});
        return true;
    case Method::GetPartsTree:
        emit q->getPartsTreeRequested(id, token, noId);
        return true;
    case Method::GetParts:
        emit q->getPartsRequested(id, token, noId);
        return true;
    case Method::SetPartsColor:
        emit q->setPartsColorRequested(id, token, noId, {}, {});
        return true;
    case Method::GetDrawables:
        emit q->getDrawablesRequested(id, token, noId);
        return true;
    case Method::SetDrawablesColor:
        emit q->setDrawablesColorRequested(id, token, noId, {}, {});
        return true;
    case Method::TriggerModelHotkey:
        emit q->triggerModelHotkeyRequested(id, token, noId, {});
        return true;
    case Method::MoveModel:
        emit q->moveModelRequested(id, token, noId, {});
        return true;
    case Method::ResetPose:
        emit q->resetPoseRequested(id, token, noId);
        return true;
    case Method::GetMotions:
        emit q->getMotionsRequested(id, token, noId);
        return true;
    case Method::StartMotion:
        emit q->startMotionRequested(id, token, noId, {});
        return true;
    case Method::StopMotion:
        emit q->stopMotionRequested(id, token, noId);
        return true;
    case Method::GetExpressions:
        emit q->getExpressionsRequested(id, token, noId);
        return true;
    case Method::StartExpression:
        emit q->startExpressionRequested(id, token, noId, {});
        return true;
    case Method::StopExpression:
        emit q->stopExpressionRequested(id, token, noId, {});
        return true;
    case Method::StopAllExpressions:
        emit q->stopAllExpressionsRequested(id, token, noId);
        return true;
    case Method::GetRegisteredItems:
        emit q->getRegisteredItemsRequested(id, token);
        return true;
    case Method::AddItem:
        emit q->addItemRequested(id, token, noId, {});
        return true;
    case Method::RemoveItem:
        emit q->removeItemRequested(id, token, noId);
        return true;
    case Method::GetItems:
        emit q->getItemsRequested(id, token);
        return true;
    case Method::MoveItem:
        emit q->moveItemRequested(id, token, noId, {});
        return true;
    case Method::GetEffects:
        emit q->getEffectsRequested(id, token);
        return true;
    case Method::GetEffectParameters:
        emit q->getEffectParametersRequested(id, token, noId);
        return true;
    case Method::SetEffectParameterValues:
        emit q->setEffectParameterValuesRequested(id, token, noId, {});
        return true;
    case Method::GetEffectGroups:
        emit q->getEffectGroupsRequested(id, token);
        return true;
    case Method::EnableEffectGroup:
        emit q->enableEffectGroupRequested(id, token, noId);
        return true;
    case Method::DisableEffectGroup:
        emit q->disableEffectGroupRequested(id, token, noId);
        return true;
    case Method::Invalid:
    case Method::NotifyLaunchButtonClicked:
    case Method::NotifyEnabledChanged:
    case Method::UnknownMethod:
        break;
    }
    q->sendInvalidMethodError(id);
    return false;
}

// Errors.

void Adapter::sendInvalidApiError(int id)
{
    d->error(id, QStringLiteral("InvalidApi"));
}

void Adapter::sendUnsupportedVersionError(int id)
{
    d->answer(id, Type::Error, [](Message& message, const PendingRequest& entry) {
        message.data.insert(QLatin1String("ErrorType"), QStringLiteral("UnsupportedVersion"));
        message.data.insert(QLatin1String("Version"), entry.request.version);
    });
}

void Adapter::sendInvalidTypeError(int id)
{
    d->error(id, QStringLiteral("InvalidType"));
}

void Adapter::sendInvalidMethodError(int id)
{
    d->error(id, QStringLiteral("InvalidMethod"));
}

void Adapter::sendInvalidPluginNameError(int id)
{
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendInvalidTokenError(int id)
{
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendInvalidDataError(int id)
{
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendInvalidPluginPathError(int id)
{
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendNotImplementedError(int id)
{
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendPluginDisabledError(int id)
{
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendCurrentSceneUnavailable(int id)
{
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendCurrentModelUnavailable(int id)
{
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendInvalidSceneIdError(int id, qulonglong sceneId)
{
    Q_UNUSED(sceneId);
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendInvalidModelIdError(int id, qulonglong modelId)
{
    Q_UNUSED(modelId);
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendInvalidItemIdError(int id, qulonglong itemId)
{
    Q_UNUSED(itemId);
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendInvalidModelPathError(int id, const QString& path)
{
    Q_UNUSED(path);
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendInvalidItemPathError(int id, const QString& path)
{
    Q_UNUSED(path);
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendInvalidMotionPath(int id, const QString& path)
{
    Q_UNUSED(path);
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendInvalidExpressionPath(int id, const QString& path)
{
    Q_UNUSED(path);
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendInvalidEffectIdError(int id, qulonglong effectId)
{
    Q_UNUSED(effectId);
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

void Adapter::sendInvalidEffectGroupIdError(int id, qulonglong groupId)
{
    Q_UNUSED(groupId);
    d->answer(id, Type::Error, [](Message&, const PendingRequest&) {});
}

// The token is bound before the answer goes out, so the plug-in's next request already
// carries it.
void Adapter::respondRegisterPlugin(int id, const QString& token)
{
    d->answer(id, Type::Response, [&](Message& message, const PendingRequest& entry) {
        entry.connection->token = token;
        message.data.insert(QLatin1String("Token"), token);
    });
}

void Adapter::respondEstablishConnection(int id, const QString& token, bool enabled)
{
    d->answer(id, Type::Response, [&](Message& message, const PendingRequest& entry) {
        entry.connection->token = token;
        message.data.insert(QLatin1String("Enabled"), enabled);
    });
}

void Adapter::respondGetConnectionStatus(int id, bool established, bool enabled)
{
    d->answer(id, Type::Response, [&](Message& message, const PendingRequest&) {
        message.data.insert(QLatin1String("Established"), established);
        message.data.insert(QLatin1String("Enabled"), enabled);
    });
}

void Adapter::respondRegisterPluginPath(int id)
{
    d->respond(id);
}

void Adapter::respondDelayTest(int id)
{
    d->respond(id);
}

void Adapter::notifyLaunchButtonClicked(Connection* connection)
{
    d->notify(connection, Method::NotifyLaunchButtonClicked, [](QJsonObject&) {});
}

void Adapter::notifyEnabledChanged(Connection* connection, bool enabled)
{
    Q_UNUSED(enabled);
    d->notify(connection, Method::NotifyEnabledChanged, [](QJsonObject&) {});
}

void Adapter::respondNotifyCurrentSceneChanged(int id)
{
    d->respond(id);
}

void Adapter::respondNotifyCurrentModelChanged(int id)
{
    d->respond(id);
}

void Adapter::respondNotifyFrameUpdated(int id)
{
    d->respond(id);
}

void Adapter::respondNotifyScenesChanged(int id)
{
    d->respond(id);
}

void Adapter::respondNotifyModelsChanged(int id)
{
    d->respond(id);
}

void Adapter::respondNotifyItemsChanged(int id)
{
    d->respond(id);
}

void Adapter::notifyCurrentSceneChanged(Connection* connection, qulonglong sceneId)
{
    Q_UNUSED(sceneId);
    d->notify(connection, Method::NotifyCurrentSceneChanged, [](QJsonObject&) {});
}

void Adapter::notifyCurrentModelChanged(Connection* connection, qulonglong modelId)
{
    Q_UNUSED(modelId);
    d->notify(connection, Method::NotifyCurrentModelChanged, [](QJsonObject&) {});
}

void Adapter::notifyFrameUpdated(Connection* connection, const FrameData& frame)
{
    Q_UNUSED(frame);
    d->notify(connection, Method::NotifyFrameUpdated, [](QJsonObject&) {});
}

void Adapter::notifyScenesChanged(Connection* connection, const QList<SceneInfo>& scenes)
{
    Q_UNUSED(scenes);
    d->notify(connection, Method::NotifyScenesChanged, [](QJsonObject&) {});
}

void Adapter::notifyModelsChanged(Connection* connection, const QList<ModelInfo>& models)
{
    Q_UNUSED(models);
    d->notify(connection, Method::NotifyModelsChanged, [](QJsonObject&) {});
}

void Adapter::notifyItemsChanged(Connection* connection, const QList<ItemInfo>& items)
{
    Q_UNUSED(items);
    d->notify(connection, Method::NotifyItemsChanged, [](QJsonObject&) {});
}

void Adapter::respondGetVizaParameters(int id, const QList<VizaParameterInfo>& parameters)
{
    Q_UNUSED(parameters);
    d->respond(id);
}

void Adapter::respondGetVizaParameterValues(int id, const QHash<QString, float>& values)
{
    Q_UNUSED(values);
    d->respond(id);
}

void Adapter::respondSetVizaParameterValues(int id)
{
    d->respond(id);
}

void Adapter::respondInsertVizaParameters(int id)
{
    d->respond(id);
}

void Adapter::respondGetMorvexParameters(int id, const QList<MorvexParameterInfo>& parameters)
{
    Q_UNUSED(parameters);
    d->respond(id);
}

void Adapter::respondGetMorvexParameterValues(int id, const QHash<QString, float>& values)
{
    Q_UNUSED(values);
    d->respond(id);
}

void Adapter::respondSetMorvexParameterValues(int id)
{
    d->respond(id);
}

void Adapter::respondResetMorvexParameterValues(int id)
{
    d->respond(id);
}

void Adapter::respondSetTrackingParameterValues(int id)
{
    d->respond(id);
}

void Adapter::respondGetScenes(int id, const QList<SceneInfo>& scenes)
{
    Q_UNUSED(scenes);
    d->respond(id);
}

void Adapter::respondGetCurrentSceneId(int id, qulonglong sceneId)
{
    Q_UNUSED(sceneId);
    d->respond(id);
}

void Adapter::respondGetRegisteredModels(int id, const QList<RegisteredModelInfo>& models)
{
    Q_UNUSED(models);
    d->respond(id);
}

void Adapter::respondGetRegisteredModelIcons(int id, const QList<RegisteredModelIcon>& icons)
{
    Q_UNUSED(icons);
    d->respond(id);
}

void Adapter::respondRegisterModel(int id, const QString& path)
{
    Q_UNUSED(path);
    d->respond(id);
}

void Adapter::respondAddModel(int id, qulonglong modelId)
{
    Q_UNUSED(modelId);
    d->respond(id);
}

void Adapter::respondChangeModel(int id, qulonglong modelId)
{
    Q_UNUSED(modelId);
    d->respond(id);
}

void Adapter::respondRemoveModel(int id)
{
    d->respond(id);
}

void Adapter::respondGetModels(int id, const QList<ModelInfo>& models)
{
    Q_UNUSED(models);
    d->respond(id);
}

void Adapter::respondGetCurrentModelId(int id, qulonglong sceneId, qulonglong modelId)
{
    Q_UNUSED(sceneId);
    Q_UNUSED(modelId);
    d->respond(id);
}

void Adapter::respondSetModelColor(int id)
{
    d->respond(id);
}

void Adapter::respondGetPartsTree(int id, const PartsTreeNode& root)
{
    Q_UNUSED(root);
    d->respond(id);
}

void Adapter::respondGetParts(int id, const QList<PartInfo>& parts)
{
    Q_UNUSED(parts);
    d->respond(id);
}

void Adapter::respondSetPartsColor(int id)
{
    d->respond(id);
}

void Adapter::respondGetDrawables(int id, const QList<DrawableInfo>& drawables)
{
    Q_UNUSED(drawables);
    d->respond(id);
}

void Adapter::respondSetDrawablesColor(int id)
{
    d->respond(id);
}

void Adapter::respondTriggerModelHotkey(int id)
{
    d->respond(id);
}

void Adapter::respondMoveModel(int id)
{
    d->respond(id);
}

void Adapter::respondResetPose(int id)
{
    d->respond(id);
}

void Adapter::respondGetMotions(int id, const QList<MotionInfo>& motions)
{
    Q_UNUSED(motions);
    d->respond(id);
}

void Adapter::respondStartMotion(int id)
{
    d->respond(id);
}

void Adapter::respondStopMotion(int id)
{
    d->respond(id);
}

void Adapter::respondGetExpressions(int id, const QList<ExpressionInfo>& expressions)
{
    Q_UNUSED(expressions);
    d->respond(id);
}

void Adapter::respondStartExpression(int id)
{
    d->respond(id);
}

void Adapter::respondStopExpression(int id)
{
    d->respond(id);
}

void Adapter::respondStopAllExpressions(int id)
{
    d->respond(id);
}

void Adapter::respondGetRegisteredItems(int id, const QList<RegisteredItemInfo>& items)
{
    Q_UNUSED(items);
    d->respond(id);
}

void Adapter::respondAddItem(int id, const QString& itemId)
{
    Q_UNUSED(itemId);
    d->respond(id);
}

void Adapter::respondRemoveItem(int id)
{
    d->respond(id);
}

void Adapter::respondGetItems(int id, const QList<ItemInfo>& items)
{
    Q_UNUSED(items);
    d->respond(id);
}

void Adapter::respondMoveItem(int id)
{
    d->respond(id);
}

void Adapter::respondGetEffects(int id, const QList<EffectInfo>& effects)
{
    Q_UNUSED(effects);
    d->respond(id);
}

void Adapter::respondGetEffectParameters(int id, const QList<EffectParameterInfo>& parameters)
{
    Q_UNUSED(parameters);
    d->respond(id);
}

void Adapter::respondSetEffectParameterValues(int id)
{
    d->respond(id);
}

void Adapter::respondGetEffectGroups(int id, const QList<EffectGroupInfo>& groups)
{
    Q_UNUSED(groups);
    d->respond(id);
}

void Adapter::respondEnableEffectGroup(int id)
{
    d->respond(id);
}

void Adapter::respondDisableEffectGroup(int id)
{
    d->respond(id);
}

} // namespace Vexalo::Orvena::PluginApi
