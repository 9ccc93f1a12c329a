#include "plugin/api/Adapter.h"

#include <climits>
#include <deque>
#include <optional>
#include <unordered_map>

#include <QMetaMethod>
#include <QPointer>
#include <QTimer>
#include <QVersionNumber>
#include <QtDebug>

#include "plugin/api/Connection.h"
#include "plugin/api/RecordReaders.h"
#include "plugin/api/RecordWriters.h"
#include "plugin/api/TrackingRequestReader.h"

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
    TrackingRequestReader trackingReader;
    // The envelope of the tracking request being read: the reader sets every field, and a kept
    // one spares making a new one (and reading the clock for its time) per request.
    Message trackingRequest;
    // The ids of each connection's last tracking values.
    std::unordered_map<const Connection*, TrackingIds> trackingIds;
    // More ids than any tracking device sends are not kept past their request: a page that can
    // reach the port, registered or not, must not leave each of its connections holding them.
    static constexpr qsizetype maxKeptTrackingIds = 4096;

    void keepTrackingIds(Connection* connection)
    {
        const auto found = trackingIds.find(connection);
        if (found != trackingIds.end() && found->second.values().ids.size() > maxKeptTrackingIds)
            trackingIds.erase(found);
    }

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
        trackingIds.erase(key);
    }

    // Whether the connection may make one more request; it is closed when it may not.
    bool admit(Connection* connection)
    {
        watch(connection);
        if (connection && outstanding.value(connection) >= maxPendingPerConnection) {
            qWarning().noquote() << QStringLiteral("[PluginApi::Adapter] %1 requests wait for an answer; the "
                                                   "connection is closed (1008).")
                                        .arg(maxPendingPerConnection);
            connection->closeWithCode(1008);
            return false;
        }
        return true;
    }

    // The envelope's checks, in their order; false once one of them has answered.
    bool checkEnvelope(int id, const Message& request)
    {
        if (request.version.isEmpty()) {
            q->sendInvalidApiError(id);
            return false;
        }
        if (request.version != lastVersion) {
            lastVersion = request.version;
            lastMajorVersion = majorVersion(request.version);
        }
        if (lastMajorVersion != currentMajorVersion) {
            q->sendUnsupportedVersionError(id);
            return false;
        }
        if (request.type != Type::Request) {
            q->sendInvalidTypeError(id);
            return false;
        }
        return true;
    }
    // The major version of the last version text met: plug-ins send the same one every time.
    QString lastVersion;
    int lastMajorVersion = 0;

    void tracking(int id, const QString& token, const TrackingValues& values, qlonglong time)
    {
        static const QMetaMethod table = QMetaMethod::fromSignal(&Adapter::setTrackingParameterValuesRequested);
        if (q->isSignalConnected(table)) {
            QHash<QString, float> map;
            map.reserve(values.ids.size());
            for (qsizetype i = 0; i < values.ids.size(); ++i)
                map.insert(values.ids[i], values.values[std::size_t(i)]);
            emit q->setTrackingParameterValuesRequested(id, token, map, time);
        }
        emit q->trackingValuesRequested(id, token, values, time);
    }

    int insert(Connection* connection, const Message& request)
    {
        requestCounter = nextRequestId(requestCounter, [this](int id) { return pending.contains(id); });
        pending.insert(requestCounter, PendingRequest{connection, request, connection});
        if (connection)
            ++outstanding[connection];
        return requestCounter;
    }

    // Finds the entry and takes it out in one step: it is gone whatever follows.
    std::optional<PendingRequest> take(int id)
    {
        const auto it = pending.find(id);
        if (it == pending.end())
            return std::nullopt;
        std::optional<PendingRequest> entry(std::move(*it));
        pending.erase(it);
        if (entry->owner) {
            const auto count = outstanding.find(entry->owner);
            if (count != outstanding.end() && *count > 0)
                --*count;
        }
        if (entry->delay) {
            entry->delay->stop();
            entry->delay->deleteLater();
        }
        return entry;
    }

    // The shared steps of every respond and error slot; `fill` completes Data (and may bind
    // the token to the entry's connection) before the message goes out, last.
    template <class Fill>
    void answer(int id, Type::Enum type, Fill&& fill)
    {
        const std::optional<PendingRequest> entry = take(id);
        if (!entry || !entry->connection)
            return;
        Message message;
        message.id = entry->request.id;
        message.type = type;
        message.method = entry->request.method;
        fill(message, *entry);
        entry->connection->send(QJsonDocument(envelope(message)));
    }

    // A message's object from the last one of its type and method: the same keys and values as
    // Message::toJsonObject, with only the time, "Id" and Data set again, as a plug-in that
    // streams values gets an answer to every message. Once the connection has let go of the last
    // one, a new time is written in place; a new "Id" starts from the kept empty message again, so
    // replaced texts never pile up in the object.
    struct Envelope
    {
        QJsonObject empty;
        QJsonObject last;
        QString id;
        qint64 time = 0;
    };
    QHash<int, Envelope> envelopes;

    QJsonObject envelope(const Message& message)
    {
        if (message.version != Message::currentVersion || !message.data.isEmpty())
            return message.toJsonObject();
        const int kind = int(message.type) * (int(Method::UnknownMethod) + 1) + int(message.method);
        auto found = envelopes.find(kind);
        if (found == envelopes.end()) {
            Message empty;
            empty.type = message.type;
            empty.method = message.method;
            empty.id.clear();
            Envelope kept;
            kept.empty = empty.toJsonObject();
            kept.last = kept.empty;
            kept.time = empty.timestamp.toMSecsSinceEpoch();
            found = envelopes.insert(kind, kept);
        }
        Envelope& kept = *found;
        const qint64 time = message.timestamp.toMSecsSinceEpoch();
        if (kept.id != message.id) {
            kept.last = kept.empty;
            kept.last.insert(QLatin1String("Id"), message.id);
            kept.id = message.id;
            kept.time = ~time;
        }
        if (kept.time != time) {
            kept.last.insert(QLatin1String("Timestamp"), time);
            kept.time = time;
        }
        return kept.last;
    }

    void respond(int id, const QJsonObject& data = {})
    {
        answer(id, Type::Response, [&](Message& message, const PendingRequest&) { message.data = data; });
    }

    void error(int id, const QString& errorType, const QString& key = {}, const QString& value = {})
    {
        answer(id, Type::Error, [&](Message& message, const PendingRequest&) {
            message.data.insert(QLatin1String("ErrorType"), errorType);
            if (!key.isEmpty())
                message.data.insert(key, value);
        });
    }

    void notify(Connection* connection, Method::Enum method, const QJsonObject& data)
    {
        if (!connection)
            return;
        Message message;
        message.type = Type::Event;
        message.method = method;
        message.data = data;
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
        take(id);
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

void Adapter::reportSent(const QString& token, const QByteArray& compactJson)
{
    if (isSignalConnected(QMetaMethod::fromSignal(&Adapter::messageSent)))
        reportSent(token, QJsonDocument::fromJson(compactJson));
}

bool Adapter::handleMessage(Connection* connection, const QJsonDocument& document)
{
    const QString token = connection ? connection->token : QString();
    if (isSignalConnected(QMetaMethod::fromSignal(&Adapter::messageReceived)))
        emit messageReceived(token, document.isNull() ? QString()
                                                      : QString::fromUtf8(document.toJson(QJsonDocument::Indented)));

    if (!d->admit(connection))
        return false;
    const Message request = Message::fromJsonObject(document.object());
    const int id = d->insert(connection, request);
    if (!d->checkEnvelope(id, request))
        return false;
    return d->dispatch(id, connection, request);
}

bool Adapter::handleText(Connection* connection, const QByteArray& text)
{
    // The message log shows the document's own text: with it open, every message is a document.
    static const QMetaMethod received = QMetaMethod::fromSignal(&Adapter::messageReceived);
    if (!isSignalConnected(received)) {
        d->watch(connection);
        TrackingIds& ids = d->trackingIds[connection];
        Message& request = d->trackingRequest;
        std::optional<qlonglong> time;
        if (d->trackingReader.read(text, ids, request, time)) {
            if (!d->admit(connection))
                return false;
            const int id = d->insert(connection, request);
            if (!d->checkEnvelope(id, request))
                return false;
            d->tracking(id, connection ? connection->token : QString(), ids.values(),
                        time ? *time : QDateTime::currentMSecsSinceEpoch());
            d->keepTrackingIds(connection);
            return true;
        }
    }
    return handleMessage(connection, QJsonDocument::fromJson(text));
}

bool Adapter::Impl::dispatch(int id, Connection* connection, const Message& request)
{
    const QString token = connection ? connection->token : QString();
    const QJsonObject& data = request.data;
    const auto value = [&](const char* key) { return data.value(QLatin1String(key)); };
    const auto text = [&](const char* key) { return readText(value(key)); };
    const auto idOf = [&](const char* key) { return readId(value(key)); };
    const auto enabled = [&] { return readFlag(value("Enabled"), true); };
    const qlonglong now = QDateTime::currentMSecsSinceEpoch();
    switch (request.method) {
    case Method::DelayTest:
        startDelayTest(id, request);
        return true;
    case Method::RegisterPlugin: {
        if (!mayRegister(connection)) {
            refuse(id, connection, "Too many plug-in registrations");
            return false;
        }
        PluginInfo info = readRegisterPluginInfo(data, token, request.version);
        info.origin = connection ? connection->origin : QString();
        emit q->registerPluginRequested(id, info);
        return true;
    }
    case Method::EstablishConnection: {
        PluginInfo info = readEstablishConnectionInfo(data, request.version);
        info.origin = connection ? connection->origin : QString();
        emit q->establishConnectionRequested(id, info);
        return true;
    }
    case Method::GetConnectionStatus:
        emit q->getConnectionStatusRequested(id, token);
        return true;
    case Method::RegisterPluginPath:
        emit q->registerPluginPathRequested(id, token, text("PluginPath"));
        return true;
    case Method::NotifyCurrentSceneChanged:
        emit q->notifyCurrentSceneChangedRequested(id, token, enabled());
        return true;
    case Method::NotifyCurrentModelChanged:
        emit q->notifyCurrentModelChangedRequested(id, token, enabled());
        return true;
    case Method::NotifyFrameUpdated:
        emit q->notifyFrameUpdatedRequested(id, token, enabled());
        return true;
    case Method::NotifyScenesChanged:
        emit q->notifyScenesChangedRequested(id, token, enabled());
        return true;
    case Method::NotifyModelsChanged:
        emit q->notifyModelsChangedRequested(id, token, enabled());
        return true;
    case Method::NotifyItemsChanged:
        emit q->notifyItemsChangedRequested(id, token, enabled());
        return true;
    case Method::GetVizaParameters:
        emit q->getVizaParametersRequested(id, token);
        return true;
    case Method::GetVizaParameterValues:
        emit q->getVizaParameterValuesRequested(id, token, idOf("ModelId"), readTextList(value("VizaParameterIds")));
        return true;
    case Method::SetVizaParameterValues: {
        // Overwrite and Time came with 1.0.1; an older plug-in's values are always written
        // directly, whatever it sends.
        bool overwrite = true;
        qlonglong time = now;
        if (QVersionNumber::compare(QVersionNumber::fromString(request.version), QVersionNumber(1, 0, 1)) >= 0) {
            overwrite = readFlag(value("Overwrite"), true);
            time = value("Time").toInteger(now);
        }
        emit q->setVizaParameterValuesRequested(id, token, idOf("ModelId"), readFloatMap(value("VizaParameterValues")),
                                                overwrite, time);
        return true;
    }
    case Method::InsertVizaParameters:
        emit q->insertVizaParametersRequested(id, token, readVizaParameters(value("VizaParameters")));
        return true;
    case Method::GetMorvexParameters:
        emit q->getMorvexParametersRequested(id, token, idOf("ModelId"));
        return true;
    case Method::GetMorvexParameterValues:
        emit q->getMorvexParameterValuesRequested(id, token, idOf("ModelId"),
                                                  readTextList(value("MorvexParameterIds")));
        return true;
    case Method::SetMorvexParameterValues:
        emit q->setMorvexParameterValuesRequested(id, token, idOf("ModelId"),
                                                  readFloatMap(value("MorvexParameterValues")));
        return true;
    case Method::ResetMorvexParameterValues:
        emit q->resetMorvexParameterValuesRequested(id, token, idOf("ModelId"));
        return true;
    case Method::SetTrackingParameterValues: {
        TrackingIds& ids = trackingIds[connection];
        ids.take(readFloatMap(value("TrackingParameterValues")));
        tracking(id, token, ids.values(), data.contains(QLatin1String("Time")) ? value("Time").toInteger(now) : now);
        keepTrackingIds(connection);
        return true;
    }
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
        emit q->getRegisteredModelIconsRequested(id, token, readTextList(value("ModelPaths")));
        return true;
    case Method::RegisterModel:
        emit q->registerModelRequested(id, token, text("ModelPath"), text("IconPath"));
        return true;
    case Method::AddModel:
        emit q->addModelRequested(id, token, idOf("SceneId"), text("ModelPath"));
        return true;
    case Method::ChangeModel:
        emit q->changeModelRequested(id, token, idOf("ModelId"), text("ModelPath"));
        return true;
    case Method::RemoveModel:
        emit q->removeModelRequested(id, token, idOf("ModelId"));
        return true;
    case Method::GetModels:
        emit q->getModelsRequested(id, token);
        return true;
    case Method::GetCurrentModelId:
        emit q->getCurrentModelIdRequested(id, token);
        return true;
    case Method::SetModelColor:
        emit q->setModelColorRequested(id, token, idOf("ModelId"), readDrawableColor(data));
        return true;
    case Method::GetPartsTree:
        emit q->getPartsTreeRequested(id, token, idOf("ModelId"));
        return true;
    case Method::GetParts:
        emit q->getPartsRequested(id, token, idOf("ModelId"));
        return true;
    case Method::SetPartsColor:
        emit q->setPartsColorRequested(id, token, idOf("ModelId"), readTextList(value("PartIds")),
                                       readDrawableColor(data));
        return true;
    case Method::GetDrawables:
        emit q->getDrawablesRequested(id, token, idOf("ModelId"));
        return true;
    case Method::SetDrawablesColor:
        emit q->setDrawablesColorRequested(id, token, idOf("ModelId"), readTextList(value("DrawableIds")),
                                           readDrawableColor(data));
        return true;
    case Method::TriggerModelHotkey:
        emit q->triggerModelHotkeyRequested(id, token, idOf("ModelId"),
                                            QKeySequence(text("Key"), QKeySequence::NativeText));
        return true;
    case Method::MoveModel:
        emit q->moveModelRequested(id, token, idOf("ModelId"), readTransition(data));
        return true;
    case Method::ResetPose:
        emit q->resetPoseRequested(id, token, idOf("ModelId"));
        return true;
    case Method::GetMotions:
        emit q->getMotionsRequested(id, token, idOf("ModelId"));
        return true;
    case Method::StartMotion:
        emit q->startMotionRequested(id, token, idOf("ModelId"), text("MotionPath"));
        return true;
    case Method::StopMotion:
        emit q->stopMotionRequested(id, token, idOf("ModelId"));
        return true;
    case Method::GetExpressions:
        emit q->getExpressionsRequested(id, token, idOf("ModelId"));
        return true;
    case Method::StartExpression:
        emit q->startExpressionRequested(id, token, idOf("ModelId"), text("ExpressionPath"));
        return true;
    case Method::StopExpression:
        emit q->stopExpressionRequested(id, token, idOf("ModelId"), text("ExpressionPath"));
        return true;
    case Method::StopAllExpressions:
        emit q->stopAllExpressionsRequested(id, token, idOf("ModelId"));
        return true;
    case Method::GetRegisteredItems:
        emit q->getRegisteredItemsRequested(id, token);
        return true;
    case Method::AddItem:
        emit q->addItemRequested(id, token, idOf("SceneId"), text("ItemPath"));
        return true;
    case Method::RemoveItem:
        emit q->removeItemRequested(id, token, idOf("ItemId"));
        return true;
    case Method::GetItems:
        emit q->getItemsRequested(id, token);
        return true;
    case Method::MoveItem:
        emit q->moveItemRequested(id, token, idOf("ItemId"), readTransition(data));
        return true;
    case Method::GetEffects:
        emit q->getEffectsRequested(id, token);
        return true;
    case Method::GetEffectParameters:
        emit q->getEffectParametersRequested(id, token, idOf("EffectId"));
        return true;
    case Method::SetEffectParameterValues:
        emit q->setEffectParameterValuesRequested(id, token, idOf("EffectId"),
                                                  readJsonMap(value("EffectParameterValues")));
        return true;
    case Method::GetEffectGroups:
        emit q->getEffectGroupsRequested(id, token);
        return true;
    case Method::EnableEffectGroup:
        emit q->enableEffectGroupRequested(id, token, idOf("GroupId"));
        return true;
    case Method::DisableEffectGroup:
        emit q->disableEffectGroupRequested(id, token, idOf("GroupId"));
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

// Errors: "ErrorType" and, for those that name the offending value, one further key.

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
    d->error(id, QStringLiteral("InvalidPluginName"));
}

void Adapter::sendInvalidTokenError(int id)
{
    d->error(id, QStringLiteral("InvalidToken"));
}

void Adapter::sendInvalidDataError(int id)
{
    d->error(id, QStringLiteral("InvalidData"));
}

void Adapter::sendInvalidPluginPathError(int id)
{
    d->error(id, QStringLiteral("InvalidPluginPathError"));
}

void Adapter::sendNotImplementedError(int id)
{
    d->answer(id, Type::Error, [](Message& message, const PendingRequest&) {
        message.data.insert(QLatin1String("ErrorType"), QStringLiteral("NotImplemented"));
        qWarning("Not implemented method called from Plugin API!");
    });
}

void Adapter::sendPluginDisabledError(int id)
{
    d->error(id, QStringLiteral("PluginDisabled"));
}

void Adapter::sendCurrentSceneUnavailable(int id)
{
    d->error(id, QStringLiteral("CurrentSceneUnavailable"));
}

void Adapter::sendCurrentModelUnavailable(int id)
{
    d->error(id, QStringLiteral("CurrentModelUnavailable"));
}

void Adapter::sendInvalidSceneIdError(int id, qulonglong sceneId)
{
    d->error(id, QStringLiteral("InvalidSceneId"), QStringLiteral("SceneId"), writeId(sceneId));
}

void Adapter::sendInvalidModelIdError(int id, qulonglong modelId)
{
    d->error(id, QStringLiteral("InvalidModelId"), QStringLiteral("ModelId"), writeId(modelId));
}

void Adapter::sendInvalidItemIdError(int id, qulonglong itemId)
{
    d->error(id, QStringLiteral("InvalidItemId"), QStringLiteral("ItemId"), writeId(itemId));
}

void Adapter::sendInvalidModelPathError(int id, const QString& path)
{
    d->error(id, QStringLiteral("InvalidModelPath"), QStringLiteral("ModelPath"), path);
}

void Adapter::sendInvalidItemPathError(int id, const QString& path)
{
    d->error(id, QStringLiteral("InvalidItemPath"), QStringLiteral("ItemPath"), path);
}

void Adapter::sendInvalidMotionPath(int id, const QString& path)
{
    d->error(id, QStringLiteral("InvalidMotionPath"), QStringLiteral("MotionPath"), path);
}

void Adapter::sendInvalidExpressionPath(int id, const QString& path)
{
    d->error(id, QStringLiteral("InvalidExpressionPath"), QStringLiteral("ExpressionPath"), path);
}

void Adapter::sendInvalidEffectIdError(int id, qulonglong effectId)
{
    d->error(id, QStringLiteral("InvalidEffectId"), QStringLiteral("EffectId"), writeId(effectId));
}

void Adapter::sendInvalidEffectGroupIdError(int id, qulonglong groupId)
{
    d->error(id, QStringLiteral("InvalidEffectGroupId"), QStringLiteral("GroupId"), writeId(groupId));
}

// Responses.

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
    d->respond(id, {{QStringLiteral("Established"), established}, {QStringLiteral("Enabled"), enabled}});
}

void Adapter::respondRegisterPluginPath(int id)
{
    d->respond(id);
}

void Adapter::respondDelayTest(int id)
{
    d->respond(id);
}

// Events.

void Adapter::notifyLaunchButtonClicked(Connection* connection)
{
    d->notify(connection, Method::NotifyLaunchButtonClicked, {});
}

void Adapter::notifyEnabledChanged(Connection* connection, bool enabled)
{
    d->notify(connection, Method::NotifyEnabledChanged, {{QStringLiteral("Enabled"), enabled}});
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
    d->notify(connection, Method::NotifyCurrentSceneChanged, {{QStringLiteral("SceneId"), writeId(sceneId)}});
}

void Adapter::notifyCurrentModelChanged(Connection* connection, qulonglong modelId)
{
    d->notify(connection, Method::NotifyCurrentModelChanged, {{QStringLiteral("ModelId"), writeId(modelId)}});
}

void Adapter::notifyFrameUpdated(Connection* connection, const FrameData& frame)
{
    if (connection)
        connection->sendText(writeFrameMessage(frame, QDateTime::currentMSecsSinceEpoch()));
}

void Adapter::notifyFrameUpdated(const QList<Connection*>& connections, const FrameData& frame)
{
    QByteArray text;
    for (Connection* connection : connections) {
        if (!connection)
            continue;
        if (text.isNull())
            text = writeFrameMessage(frame, QDateTime::currentMSecsSinceEpoch());
        connection->sendText(text);
    }
}

void Adapter::notifyScenesChanged(Connection* connection, const QList<SceneInfo>& scenes)
{
    if (connection)
        d->notify(connection, Method::NotifyScenesChanged, {{QStringLiteral("Scenes"), writeRecords(scenes)}});
}

void Adapter::notifyModelsChanged(Connection* connection, const QList<ModelInfo>& models)
{
    if (connection)
        d->notify(connection, Method::NotifyModelsChanged, {{QStringLiteral("Models"), writeRecords(models)}});
}

void Adapter::notifyItemsChanged(Connection* connection, const QList<ItemInfo>& items)
{
    if (connection)
        d->notify(connection, Method::NotifyItemsChanged, {{QStringLiteral("Items"), writeRecords(items)}});
}

void Adapter::respondGetVizaParameters(int id, const QList<VizaParameterInfo>& parameters)
{
    d->respond(id, {{QStringLiteral("VizaParameters"), writeRecords(parameters)}});
}

void Adapter::respondGetVizaParameterValues(int id, const QHash<QString, float>& values)
{
    d->respond(id, {{QStringLiteral("VizaParameterValues"), writeValues(values)}});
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
    d->respond(id, {{QStringLiteral("MorvexParameters"), writeRecords(parameters)}});
}

void Adapter::respondGetMorvexParameterValues(int id, const QHash<QString, float>& values)
{
    d->respond(id, {{QStringLiteral("MorvexParameterValues"), writeValues(values)}});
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
    d->respond(id, {{QStringLiteral("Scenes"), writeRecords(scenes)}});
}

void Adapter::respondGetCurrentSceneId(int id, qulonglong sceneId)
{
    d->respond(id, {{QStringLiteral("SceneId"), writeId(sceneId)}});
}

void Adapter::respondGetRegisteredModels(int id, const QList<RegisteredModelInfo>& models)
{
    d->respond(id, {{QStringLiteral("RegisteredModels"), writeRecords(models)}});
}

void Adapter::respondGetRegisteredModelIcons(int id, const QList<RegisteredModelIcon>& icons)
{
    d->respond(id, {{QStringLiteral("RegisteredModelIcons"), writeRecords(icons)}});
}

void Adapter::respondRegisterModel(int id, const QString& path)
{
    d->respond(id, {{QStringLiteral("ModelPath"), path}});
}

void Adapter::respondAddModel(int id, qulonglong modelId)
{
    d->respond(id, {{QStringLiteral("ModelId"), writeId(modelId)}});
}

void Adapter::respondChangeModel(int id, qulonglong modelId)
{
    d->respond(id, {{QStringLiteral("ModelId"), writeId(modelId)}});
}

void Adapter::respondRemoveModel(int id)
{
    d->respond(id);
}

void Adapter::respondGetModels(int id, const QList<ModelInfo>& models)
{
    d->respond(id, {{QStringLiteral("Models"), writeRecords(models)}});
}

void Adapter::respondGetCurrentModelId(int id, qulonglong sceneId, qulonglong modelId)
{
    d->respond(id, {{QStringLiteral("SceneId"), writeId(sceneId)}, {QStringLiteral("ModelId"), writeId(modelId)}});
}

void Adapter::respondSetModelColor(int id)
{
    d->respond(id);
}

// The only answer without a wrapping key: the root node is the whole Data.
void Adapter::respondGetPartsTree(int id, const PartsTreeNode& root)
{
    d->answer(id, Type::Response,
              [&](Message& message, const PendingRequest&) { message.data = writePartsTree(root); });
}

void Adapter::respondGetParts(int id, const QList<PartInfo>& parts)
{
    d->respond(id, {{QStringLiteral("Parts"), writeRecords(parts)}});
}

void Adapter::respondSetPartsColor(int id)
{
    d->respond(id);
}

void Adapter::respondGetDrawables(int id, const QList<DrawableInfo>& drawables)
{
    d->respond(id, {{QStringLiteral("Drawables"), writeRecords(drawables)}});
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
    d->respond(id, {{QStringLiteral("Motions"), writeRecords(motions)}});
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
    d->respond(id, {{QStringLiteral("Expressions"), writeRecords(expressions)}});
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
    d->respond(id, {{QStringLiteral("RegisteredItems"), writeRecords(items)}});
}

void Adapter::respondAddItem(int id, const QString& itemId)
{
    d->respond(id, {{QStringLiteral("ItemId"), itemId}});
}

void Adapter::respondRemoveItem(int id)
{
    d->respond(id);
}

void Adapter::respondGetItems(int id, const QList<ItemInfo>& items)
{
    d->respond(id, {{QStringLiteral("Items"), writeRecords(items)}});
}

void Adapter::respondMoveItem(int id)
{
    d->respond(id);
}

void Adapter::respondGetEffects(int id, const QList<EffectInfo>& effects)
{
    d->respond(id, {{QStringLiteral("Effects"), writeRecords(effects)}});
}

void Adapter::respondGetEffectParameters(int id, const QList<EffectParameterInfo>& parameters)
{
    d->respond(id, {{QStringLiteral("EffectParameters"), writeRecords(parameters)}});
}

void Adapter::respondSetEffectParameterValues(int id)
{
    d->respond(id);
}

void Adapter::respondGetEffectGroups(int id, const QList<EffectGroupInfo>& groups)
{
    d->respond(id, {{QStringLiteral("EffectGroups"), writeRecords(groups)}});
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
