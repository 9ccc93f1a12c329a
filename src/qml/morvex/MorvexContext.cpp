#include "qml/morvex/MorvexContext.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <deque>
#include <exception>
#include <optional>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "framework/loading/LoadErrors.h"
#include "framework/model/Parameter.h"
#include "qml/morvex/MorvexEnvelope.h"
#include "qml/morvex/MorvexExport.h"
#include "qtex/WebSocketOutput.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

// What the editor may send in one message, as the plug-in API allows its own peers.
constexpr qint64 maxIncomingBytes = 16 * 1024 * 1024;
// How long the parameter history reaches back.
constexpr qint64 historyMs = 5000;

const QJsonObject enabled{{QStringLiteral("Enabled"), true}};

} // namespace

struct MorvexContext::Impl
{
    struct Entry
    {
        qint64 time = 0;
        QJsonArray parameters;
    };

    Impl(MorvexContext* q, VizaCore* core)
        : q(q),
          core(core),
          socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, q)),
          output(new QtEx::WebSocketOutput(socket, QStringLiteral("Morvex"), q)),
          pollTimer(new QTimer(q)),
          retryTimer(new QTimer(q))
    {
        socket->setMaxAllowedIncomingMessageSize(maxIncomingBytes);
        socket->setMaxAllowedIncomingFrameSize(maxIncomingBytes);
        retryTimer->setSingleShot(true);
        elapsed.start();
    }

    Settings* settings() const { return core ? core->settings() : nullptr; }
    qint64 now() const { return clock ? clock() : elapsed.elapsed(); }

    // What goes out is bounded: an editor that stops reading holds a bounded part of the
    // program's memory, and one whose output stands still is closed (1008).
    void send(const QString& method, const QJsonObject& data = {})
    {
        output->sendMessage(Morvex::request(method, data));
    }
    // A poll that the next tick asks again anyway: left out while anything waits, so a slow
    // editor gets no stale questions queued.
    void sendPoll(const QString& method)
    {
        if (output->hasRoom())
            send(method);
    }

    void open()
    {
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->open(QUrl(QStringLiteral("ws://localhost:%1").arg(q->port())));
    }

    void openOrClose()
    {
        retryTimer->stop();
        if (q->active()) {
            open();
        } else {
            output->close(QWebSocketProtocol::CloseCodeNormal);
        }
    }

    void onStateChanged(QAbstractSocket::SocketState state)
    {
        if (state == QAbstractSocket::ConnectedState) {
            qDebug() << "Morvex connected.";
            retryMs = firstRetryMs;
            lastError.reset();
            send(QStringLiteral("RegisterPlugin"),
                 {{QStringLiteral("Name"), QStringLiteral("orvena VIZA")}, {QStringLiteral("Token"), q->token()}});
            return;
        }
        if (state != QAbstractSocket::UnconnectedState)
            return;
        pollTimer->stop();
        approved = false;
        modelUid.clear();
        editMode.clear();
        // A refused loopback connection fails at once: without a wait the attempts would spin.
        if (q->active()) {
            retryTimer->start(retryMs);
            retryMs = std::min(retryMs * 2, longestRetryMs);
        }
    }

    void onError(QAbstractSocket::SocketError error)
    {
        // One line per run of equal errors: an absent editor is not worth a line per attempt.
        if (lastError == error)
            return;
        lastError = error;
        qWarning() << "[Morvex] Socket error:" << error;
    }

    void onMessage(const QString& text)
    {
        const Morvex::Incoming message = Morvex::parse(text.toUtf8());
        const QJsonObject& data = message.data;
        if (message.type == QLatin1String("Response")) {
            if (message.method == QLatin1String("RegisterPlugin")) {
                q->setToken(data.value(QStringLiteral("Token")).toString());
                pollTimer->start(100);
            } else if (message.method == QLatin1String("GetIsApproval")) {
                approve(data.value(QStringLiteral("Result")).toBool());
            } else if (message.method == QLatin1String("GetCurrentModelUID")) {
                modelUid = data.value(QStringLiteral("ModelUID")).toString();
            } else if (message.method == QLatin1String("GetCurrentEditMode")) {
                editMode = data.value(QStringLiteral("EditMode")).toString();
            }
        } else if (message.type == QLatin1String("Event")) {
            if (message.method == QLatin1String("NotifyMocFileExported")) {
                if (q->notifyExported())
                    exported(data.value(QStringLiteral("Path")).toString());
            } else if (message.method == QLatin1String("NotifyChangeEditMode")) {
                editMode = data.value(QStringLiteral("EditMode")).toString();
            }
        }
    }

    void poll()
    {
        if (!socket->isValid())
            return;
        sendPoll(QStringLiteral("GetIsApproval"));
        if (approved)
            sendPoll(QStringLiteral("GetCurrentModelUID"));
    }

    void approve(bool result)
    {
        if (result == approved)
            return;
        approved = result;
        send(QStringLiteral("GetCurrentEditMode"));
        for (const char* method : {"NotifyPhysicsFileExported", "NotifyMocFileExported", "NotifyMotionFileExported",
                                   "NotifyRizadeZizaFileExported", "NotifyChangeEditMode"})
            send(QString::fromLatin1(method), enabled);
    }

    void track()
    {
        VizaCore* c = core;
        if (!c)
            return;
        if (model && q->locked)
            return;
        Model* candidate = c->currentSceneModel();
        if (candidate == model)
            return;
        QObject::disconnect(modelDestroyed);
        model = candidate;
        if (candidate) {
            // Queued: the scene lets go of a model that is being deleted only after this signal.
            modelDestroyed = QObject::connect(
                candidate, &QObject::destroyed, q, [this] { track(); }, Qt::QueuedConnection);
        }
        emit q->modelIconChanged(q->modelIcon());
        emit q->modelNameChanged(q->modelName());
    }

    void stream()
    {
        Model* m = model;
        if (!q->sendingParameters() || !approved || !m || modelUid.isEmpty())
            return;
        if (q->physicsWindowOnly() && editMode != QLatin1String("Physics"))
            return;
        const bool physics = q->includesPhysics();
        QJsonArray parameters;
        for (const Framework::Parameter* parameter : m->parameters()) {
            if (!physics && parameter->isPhysicsOutput())
                continue;
            Morvex::appendParameter(parameters, parameter->id(), parameter->value());
        }
        const qint64 t = now();
        history.push_back({t, std::move(parameters)});
        while (history.front().time + historyMs < t)
            history.pop_front();
        if (!q->insertDelay()) {
            sendParameters(history.back().parameters);
            return;
        }
        const qint64 delay = q->delayMs();
        const auto entry =
            std::find_if(history.begin(), history.end(), [&](const Entry& e) { return e.time + delay >= t; });
        if (entry != history.end())
            sendParameters(entry->parameters);
    }

    // The stream of the link: past the bound only the newest values wait.
    void sendParameters(const QJsonArray& parameters)
    {
        output->sendFrame(
            Morvex::request(QStringLiteral("SetParameterValues"),
                            {{QStringLiteral("ModelUID"), modelUid}, {QStringLiteral("Parameters"), parameters}}));
    }

    void exported(const QString& path)
    {
        QString reason;
        if (!Morvex::isAcceptableExport(path, &reason)) {
            qWarning() << "[Morvex] Exported file refused:" << reason << path;
            return;
        }
        if (q->forceOverwriting()) {
            q->importFile(path);
            return;
        }
        emit q->modelExported(path, Morvex::exportOverwrites(path, modelsDir()));
    }

    MorvexContext* q;
    QPointer<VizaCore> core;
    QWebSocket* socket;
    QtEx::WebSocketOutput* output;
    QTimer* pollTimer;
    QTimer* retryTimer;
    QPointer<Model> model;
    QMetaObject::Connection modelDestroyed;
    bool approved = false;
    QString modelUid;
    QString editMode;
    QElapsedTimer elapsed;
    Clock clock;
    std::deque<Entry> history;
    int firstRetryMs = 1000;
    int longestRetryMs = 10000;
    int retryMs = 1000;
    std::optional<QAbstractSocket::SocketError> lastError;
};

MorvexContext::MorvexContext(VizaCore* core, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>(this, core))
{
    connect(d->pollTimer, &QTimer::timeout, this, [this] { d->poll(); });
    connect(d->retryTimer, &QTimer::timeout, this, [this] { d->open(); });
    if (Settings* settings = d->settings()) {
        connect(settings, &Settings::morvexPortChanged, this, &MorvexContext::portChanged);
        connect(settings, &Settings::morvexTokenChanged, this, &MorvexContext::tokenChanged);
        connect(settings, &Settings::morvexActiveChanged, this, &MorvexContext::activeChanged);
        connect(settings, &Settings::morvexSendingParametersChanged, this, &MorvexContext::sendingParametersChanged);
        connect(settings, &Settings::morvexIncludesPhysicsChanged, this, &MorvexContext::includesPhysicsChanged);
        connect(settings, &Settings::morvexPhysicsWindowOnlyChanged, this, &MorvexContext::physicsWindowOnlyChanged);
        connect(settings, &Settings::morvexInsertDelayChanged, this, &MorvexContext::insertDelayChanged);
        connect(settings, &Settings::morvexDelayMsChanged, this, &MorvexContext::delayMsChanged);
        connect(settings, &Settings::morvexNotifyExportedChanged, this, &MorvexContext::notifyExportedChanged);
        connect(settings, &Settings::morvexForceOverwritingChanged, this, &MorvexContext::forceOverwritingChanged);
    }
    if (core) {
        connect(core, &VizaCore::currentModelChanged, this, [this] { d->track(); });
        connect(core, &VizaCore::updated, this, [this] { d->stream(); });
    }
    connect(this, &MorvexContext::modelLockedChanged, this, [this] { d->track(); });
    connect(this, &MorvexContext::activeChanged, this, [this] { d->openOrClose(); });
    connect(d->socket, &QWebSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState state) { d->onStateChanged(state); });
    // Qt 6.4 names the socket's error signal `error`.
    connect(d->socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError error) { d->onError(error); });
    connect(d->socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) { d->onMessage(text); });
    d->openOrClose();
}

MorvexContext::~MorvexContext()
{
    // The socket's last state change must not reach a private part that is going away.
    d->socket->disconnect(this);
}

VizaCore* MorvexContext::liveCore() const
{
    return d->core;
}

QUrl MorvexContext::modelIcon() const
{
    const Model* m = d->model;
    return m ? m->iconUrl() : QUrl();
}

QString MorvexContext::modelName() const
{
    const Model* m = d->model;
    return m ? m->name() : QString();
}

bool MorvexContext::modelLocked() const
{
    return locked;
}

void MorvexContext::setModelLocked(bool value)
{
    if (locked == value)
        return;
    locked = value;
    emit modelLockedChanged(value);
}

#define VIZA_MORVEX_SETTING(Type, name, Setter, Key, empty) \
    Type MorvexContext::name() const                        \
    {                                                       \
        const Settings* settings = d->settings();           \
        return settings ? settings->morvex##Key() : empty;  \
    }                                                       \
    void MorvexContext::Setter(SettingArg<Type> value)      \
    {                                                       \
        if (Settings* settings = d->settings())             \
            settings->setMorvex##Key(value);                \
    }

VIZA_MORVEX_SETTING(int, port, setPort, Port, 0)
VIZA_MORVEX_SETTING(QString, token, setToken, Token, QString())
VIZA_MORVEX_SETTING(bool, active, setActive, Active, false)
VIZA_MORVEX_SETTING(bool, sendingParameters, setSendingParameters, SendingParameters, false)
VIZA_MORVEX_SETTING(bool, includesPhysics, setIncludesPhysics, IncludesPhysics, false)
VIZA_MORVEX_SETTING(bool, physicsWindowOnly, setPhysicsWindowOnly, PhysicsWindowOnly, false)
VIZA_MORVEX_SETTING(bool, insertDelay, setInsertDelay, InsertDelay, false)
VIZA_MORVEX_SETTING(int, delayMs, setDelayMs, DelayMs, 0)
VIZA_MORVEX_SETTING(bool, notifyExported, setNotifyExported, NotifyExported, false)
VIZA_MORVEX_SETTING(bool, forceOverwriting, setForceOverwriting, ForceOverwriting, false)

#undef VIZA_MORVEX_SETTING

void MorvexContext::importFile(const QString& filePath)
{
    try {
        const QString modelJson = Morvex::modelJsonOfMoc(filePath);
        if (modelJson.isEmpty() || !QFileInfo::exists(modelJson))
            return;
        QString reason;
        if (!Morvex::isAcceptableExport(filePath, &reason)) {
            qWarning() << "[Morvex] Exported file refused:" << reason << filePath;
            return;
        }
        VizaCore* core = d->core;
        Settings* settings = d->settings();
        if (!core || !settings)
            return;
        const QString registered = settings->registerModel(modelJson, QString(), false, ModelKind::Ordinary);
        const QUrl url = QUrl::fromLocalFile(registered);
        Model* tracked = d->model;
        Scene* scene = tracked ? qobject_cast<Scene*>(tracked->scene()) : core->currentScene();
        if (!scene) {
            qWarning() << "[Morvex] Registered, but no scene to show it in:" << registered;
            return;
        }
        if (tracked && tracked->modelJsonPath() == registered) {
            const Scene::ModelResult result = scene->changeModel(tracked->id(), url);
            if (!result)
                qWarning().noquote() << "Failed to change model:"
                                     << QString::fromStdString(
                                            Vexalo::Morvex::Framework::Ex::formatLoadErrors(result.error()));
            return;
        }
        const Scene::ModelResult result = scene->addModel(url);
        if (!result)
            qWarning().noquote() << "Failed to add model:"
                                 << QString::fromStdString(
                                        Vexalo::Morvex::Framework::Ex::formatLoadErrors(result.error()));
    } catch (const std::exception& e) {
        qWarning() << "[Morvex] Failed to import the exported model:" << e.what();
    }
}

void MorvexContext::setClock(Clock clock)
{
    d->clock = std::move(clock);
    if (d->clock)
        d->output->setClock([this] { return std::chrono::milliseconds(d->clock()); });
    else
        d->output->setClock({});
}

void MorvexContext::setRetryDelays(int firstMs, int longestMs)
{
    d->firstRetryMs = d->retryMs = firstMs;
    d->longestRetryMs = longestMs;
}

qint64 MorvexContext::pendingOutput() const
{
    return d->output->pendingOutput();
}

int MorvexContext::pendingRetryMs() const
{
    return d->retryTimer->isActive() ? d->retryTimer->interval() : 0;
}

} // namespace Vexalo::Orvena::Viza::Qml
