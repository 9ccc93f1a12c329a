#include <algorithm>
#include <deque>
#include <functional>

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QtEndian>

#include "online/http/HttpRequest.h"
#include "roomkit/LoadBalancing.h"
#include "roomkit/Wire.h"

Q_LOGGING_CATEGORY(roomkitLog, "orvena.roomkit", QtInfoMsg)

namespace ExitGames::LoadBalancing {

namespace {

namespace Wire = Common::Wire;

// The framing of the room connection: a code byte, then what the code carries.
enum Frame : std::uint8_t { JoinRoom = 10, Error = 11, LeaveRoom = 12, RoomData = 13, RoomDataBytes = 17 };
// The room handler's type of room.
constexpr auto RoomType = "viza";
// A room connection that hears nothing, not even the answer to a ping, for this long is lost.
constexpr qint64 SilenceTimeoutMs = 10000;
constexpr int PingIntervalMs = 2000;
// A leave the server does not answer by closing ends here.
constexpr int LeaveTimeoutMs = 5000;
constexpr int InternalError = -1;
// What one sender's events and property changes may cost this client each second. The room
// server bounds every sender well below this; the bound here is what a server that relays
// without limit can cost, checked before anything of the message is decoded.
constexpr double SenderEventsPerSecond = 600;
constexpr double SenderBytesPerSecond = 4.0 * 1024 * 1024;
// Senders with budgets of their own (a room holds a handful); any further ones share one.
constexpr qsizetype MaxSenderBudgets = 64;
// What the service reports of a room once joined, per room connection; more is dropped.
constexpr int MaxRoomErrors = 4;
// Refused messages written to the log per room connection; the rest are only counted.
constexpr int MaxRefusalLines = 20;

// A budget that fills at a steady rate up to its burst, two seconds' worth.
class Budget
{
public:
    explicit Budget(double perSecond)
        : perSecond(perSecond),
          level(2 * perSecond)
    {
        clock.start();
    }
    // Takes `amount` when the budget holds it (a burst holds the largest message).
    bool take(double amount)
    {
        level = std::min(2 * perSecond, level + static_cast<double>(clock.restart()) * perSecond / 1000);
        if (level < amount)
            return false;
        level -= amount;
        return true;
    }

private:
    double perSecond;
    double level;
    QElapsedTimer clock;
};

struct SenderBudget
{
    Budget events{SenderEventsPerSecond};
    Budget eventBytes{SenderBytesPerSecond};
    Budget propertyBytes{SenderBytesPerSecond};
    bool warned = false;
};

// A number or string as the service frames them (MessagePack's integer and text forms, their
// multi-byte lengths and values least significant byte first).
class FrameReader
{
public:
    explicit FrameReader(QByteArrayView bytes)
        : bytes(bytes)
    {}
    bool failed() const { return bad; }
    QByteArrayView rest() const { return bytes.sliced(std::min(pos, bytes.size())); }
    std::optional<qint64> number()
    {
        const int b = byte();
        if (bad)
            return std::nullopt;
        if (b <= 0x7f)
            return b;
        if (b >= 0xe0)
            return b - 0x100;
        int size = 0;
        bool isSigned = false;
        switch (b) {
        case 0xcc:
            size = 1;
            break;
        case 0xcd:
            size = 2;
            break;
        case 0xce:
            size = 4;
            break;
        case 0xd0:
            size = 1;
            isSigned = true;
            break;
        case 0xd1:
            size = 2;
            isSigned = true;
            break;
        case 0xd2:
            size = 4;
            isSigned = true;
            break;
        default:
            bad = true;
            return std::nullopt;
        }
        const QByteArrayView raw = take(size);
        if (bad)
            return std::nullopt;
        // The service writes the bytes of its numbers least significant first.
        quint64 value = 0;
        for (qsizetype i = raw.size() - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(raw[i]);
        if (isSigned && (value >> (8 * size - 1)))
            return static_cast<qint64>(value) - (qint64(1) << (8 * size));
        return static_cast<qint64>(value);
    }
    QString string()
    {
        const int b = byte();
        qsizetype size = -1;
        if ((b & 0xe0) == 0xa0)
            size = b & 0x1f;
        else if (b == 0xd9)
            size = byte();
        else if (b == 0xda) {
            const int low = byte();
            size = low | (byte() << 8);
        }
        if (bad || size < 0) {
            bad = true;
            return {};
        }
        return QString::fromUtf8(take(size));
    }
    int byte()
    {
        if (pos >= bytes.size()) {
            bad = true;
            return 0;
        }
        return static_cast<unsigned char>(bytes[pos++]);
    }
    QByteArrayView take(qsizetype size)
    {
        if (size < 0 || bytes.size() - pos < size) {
            bad = true;
            return {};
        }
        const QByteArrayView out = bytes.sliced(pos, size);
        pos += size;
        return out;
    }

private:
    QByteArrayView bytes;
    qsizetype pos = 0;
    bool bad = false;
};

bool validPathPart(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

// Every callback does nothing unless the listener overrides it.
void Listener::debugReturn(int, const QString&)
{}
void Listener::connectionErrorReturn(int)
{}
void Listener::clientErrorReturn(int)
{}
void Listener::warningReturn(int)
{}
void Listener::serverErrorReturn(int)
{}
void Listener::joinRoomEventAction(int, const std::vector<int>&, const Player&)
{}
void Listener::leaveRoomEventAction(int, bool)
{}
void Listener::customEventAction(int, nByte, const Object&)
{}
void Listener::connectReturn(int, const QString&, const QString&, const QString&)
{}
void Listener::disconnectReturn()
{}
void Listener::createRoomReturn(int, const Hashtable&, const Hashtable&, int, const QString&)
{}
void Listener::joinOrCreateRoomReturn(int, const Hashtable&, const Hashtable&, int, const QString&)
{}
void Listener::joinRoomReturn(int, const Hashtable&, const Hashtable&, int, const QString&)
{}
void Listener::joinRandomRoomReturn(int, const Hashtable&, const Hashtable&, int, const QString&)
{}
void Listener::leaveRoomReturn(int, const QString&)
{}
void Listener::onAvailableRegions(const std::vector<QString>&, const std::vector<QString>&)
{}
void Listener::onPlayerPropertiesChange(int, const Hashtable&)
{}

QString Player::toString() const
{
    return QStringLiteral("%1 '%2' %3").arg(number).arg(name, Common::toString(Common::tableObject(properties)));
}

// Where the kit's transport stands; the peer state that callers see (getState) changes only
// when a callback is delivered.
enum class Phase { Idle, NameServer, Region, Master, Matchmaking, Handshake, InRoom, Leaving };

struct Client::Impl
{
    Impl(Client& client, Listener& listener)
        : client(client),
          listener(listener)
    {}

    Client& client;
    Listener& listener;
    QString appId;
    QString appVersion;
    ClientConstructOptions options;

    // Owns the transport's objects; they live on the caller's thread, and what they report is
    // queued for the next service().
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    QNetworkAccessManager* network = nullptr;
    QPointer<QWebSocket> socket;
    QTimer* pinger = nullptr;
    QElapsedTimer heard;
    struct Pending
    {
        quint64 generation;
        std::function<void()> callback;
    };
    std::deque<Pending> inbox;

    int state = PeerState::PeerCreated;
    Phase phase = Phase::Idle;
    // Bumped by every disconnect, so that answers to an earlier connection are dropped.
    quint64 generation = 0;
    bool creating = false;
    QUrl serverBase;
    QString userName;
    QString region;
    QString cluster;
    MutablePlayer localPlayer;
    MutableRoom room;
    std::vector<Room> roomList;
    int sentCount = 0;
    int receivedCount = 0;
    int refusedCount = 0;
    // Of the current room connection: the senders' budgets, the latest property change of each
    // sender not yet delivered, and what was reported and logged.
    QHash<int, SenderBudget> senders;
    SenderBudget otherSenders;
    QHash<int, QByteArray> heldProperties;
    int roomErrors = 0;
    int refusalLines = 0;

    // What arrived before a disconnect is not delivered after it.
    void post(std::function<void()> callback) { inbox.push_back({generation, std::move(callback)}); }

    template <class Done>
    void request(const QString& path, const QJsonObject& body, Done done);
    // A step of connecting: the answer goes to `next`; no answer at all fails the connection.
    void connectStep(const QString& path, const QJsonObject& body, void (Impl::*next)(const QJsonObject&))
    {
        request(path, body, [this, next](std::optional<QJsonObject> answer) {
            if (!answer) {
                phase = Phase::Idle;
                post([this] {
                    state = PeerState::Disconnected;
                    listener.connectionErrorReturn(StatusCode::ExceptionOnConnect);
                });
                return;
            }
            (this->*next)(*answer);
        });
    }
    void nameServerAnswer(const QJsonObject& answer);
    void regionAnswer(const QJsonObject& answer);
    void matchmakingAnswer(const QJsonObject& answer);
    void joinFailed(int code, const QString& text);
    void openRoom(const QUrl& url);
    void received(const QByteArray& message);
    void roomData(int type, QByteArrayView body);
    void socketClosed();
    void closeSocket(bool consented);
    void refuse(const QString& reason);
    bool send(const QByteArray& frame);
    std::vector<Player> players(const std::vector<Wire::PlayerEntry>& entries) const;
    // Whether the sender's budget holds an event (or a property change) of `bytes`, which it then
    // takes; a sender past it is warned of once.
    bool withinBudget(int sender, bool event, qsizetype bytes);
    void deliverProperties(int number);
};

template <class Done>
void Client::Impl::request(const QString& path, const QJsonObject& body, Done done)
{
    QUrl url = serverBase;
    url.setPath(path);
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The answers of the name server and of matchmaking are small JSON objects.
    namespace Http = Vexalo::Orvena::Viza::Http;
    Http::Request* reply =
        Http::Request::post(network, req, QJsonDocument(body).toJson(QJsonDocument::Compact), {}, owner.get());
    const quint64 asked = generation;
    QObject::connect(reply, &Http::Request::finished, owner.get(), [this, reply, path, asked, done] {
        if (asked != generation)
            return;
        if (!reply->succeeded()) {
            qCWarning(roomkitLog).noquote() << "the room service did not answer" << path << "-" << reply->errorString();
            done(std::optional<QJsonObject>());
            return;
        }
        const QJsonDocument document = QJsonDocument::fromJson(reply->body());
        done(document.isObject() ? std::optional(document.object()) : std::optional<QJsonObject>());
    });
}

void Client::Impl::nameServerAnswer(const QJsonObject& answer)
{
    if (answer.contains(QLatin1String("connectionError"))) {
        const int code = answer.value(QLatin1String("connectionError")).toInt(StatusCode::ExceptionOnConnect);
        phase = Phase::Idle;
        post([this, code] {
            state = PeerState::Disconnected;
            listener.connectionErrorReturn(code);
        });
        return;
    }
    std::vector<QString> regions;
    std::vector<QString> servers;
    const QJsonArray regionArray = answer.value(QLatin1String("regions")).toArray();
    const QJsonArray serverArray = answer.value(QLatin1String("servers")).toArray();
    for (qsizetype i = 0; i < std::min<qsizetype>(regionArray.size(), 64); ++i) {
        regions.push_back(regionArray[i].toString().left(64));
        servers.push_back(i < serverArray.size() ? serverArray[i].toString().left(256) : QString());
    }
    post([this, regions, servers] {
        state = PeerState::ConnectedToNameserver;
        listener.onAvailableRegions(regions, servers);
    });
}

void Client::Impl::regionAnswer(const QJsonObject& answer)
{
    const int code = answer.value(QLatin1String("errorCode")).toInt(0);
    if (code != 0) {
        phase = Phase::Idle;
        const QString text = answer.value(QLatin1String("errorText")).toString().left(1024);
        post([this, code, text] {
            state = PeerState::Disconnected;
            listener.connectReturn(code, text, QString(), QString());
        });
        return;
    }
    phase = Phase::Master;
    const QString answeredRegion = answer.value(QLatin1String("region")).toString().left(64);
    const QString answeredCluster = answer.value(QLatin1String("cluster")).toString().left(64);
    post([this, answeredRegion, answeredCluster] {
        state = PeerState::Authenticated;
        region = answeredRegion;
        cluster = answeredCluster;
        listener.connectReturn(ErrorCode::Ok, QString(), answeredRegion, answeredCluster);
    });
}

void Client::Impl::joinFailed(int code, const QString& text)
{
    phase = Phase::Master;
    const bool created = creating;
    post([this, code, text, created] {
        state = PeerState::Authenticated;
        if (created)
            listener.createRoomReturn(-1, {}, {}, code, text);
        else
            listener.joinRoomReturn(-1, {}, {}, code, text);
    });
}

void Client::Impl::matchmakingAnswer(const QJsonObject& answer)
{
    if (answer.contains(QLatin1String("code")) || !answer.contains(QLatin1String("sessionId"))) {
        const int code = answer.value(QLatin1String("code")).toInt(InternalError);
        joinFailed(code == 0 ? InternalError : code, answer.value(QLatin1String("error")).toString().left(1024));
        return;
    }
    const QJsonObject listing = answer.value(QLatin1String("room")).toObject();
    const QString sessionId = answer.value(QLatin1String("sessionId")).toString();
    const QString roomId = listing.value(QLatin1String("roomId")).toString();
    const QString processId = listing.value(QLatin1String("processId")).toString();
    if (!validPathPart(sessionId) || !validPathPart(roomId) || !validPathPart(processId)) {
        joinFailed(InternalError, QStringLiteral("malformed seat reservation"));
        return;
    }
    // With several server processes the room lives in one of them, which names its address.
    QUrl url;
    url.setScheme(serverBase.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    url.setHost(serverBase.host());
    url.setPort(serverBase.port());
    const QString publicAddress = listing.value(QLatin1String("publicAddress")).toString();
    if (!publicAddress.isEmpty()) {
        const QUrl address = QUrl::fromUserInput(QStringLiteral("http://") + publicAddress);
        if (!address.isValid() || address.host().isEmpty() || !address.path().isEmpty()) {
            joinFailed(InternalError, QStringLiteral("malformed room address"));
            return;
        }
        url.setHost(address.host());
        url.setPort(address.port());
    }
    url.setPath(QLatin1Char('/') + processId + QLatin1Char('/') + roomId);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("sessionId"), sessionId);
    url.setQuery(query);
    openRoom(url);
}

void Client::Impl::openRoom(const QUrl& url)
{
    phase = Phase::Handshake;
    senders.clear();
    otherSenders = SenderBudget();
    heldProperties.clear();
    roomErrors = 0;
    refusalLines = 0;
    auto* ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, owner.get());
    ws->setMaxAllowedIncomingMessageSize(Wire::MaxMessageSize + 64);
    ws->setMaxAllowedIncomingFrameSize(Wire::MaxMessageSize + 64);
    socket = ws;
    const quint64 opened = generation;
    QObject::connect(ws, &QWebSocket::binaryMessageReceived, owner.get(), [this, ws, opened](const QByteArray& m) {
        if (opened == generation && ws == socket)
            received(m);
    });
    QObject::connect(ws, &QWebSocket::pong, owner.get(), [this, ws] {
        if (ws == socket)
            heard.start();
    });
    QObject::connect(ws, &QWebSocket::disconnected, owner.get(), [this, ws, opened] {
        ws->deleteLater();
        if (opened == generation && ws == socket)
            socketClosed();
    });
    heard.start();
    pinger->start();
    ws->open(url);
}

void Client::Impl::refuse(const QString& reason)
{
    ++refusedCount;
    if (++refusalLines <= MaxRefusalLines)
        qCWarning(roomkitLog).noquote() << "[roomkit] refused a message from the room:" << reason;
    if (refusalLines == MaxRefusalLines)
        qCWarning(roomkitLog).noquote() << "[roomkit] further refused messages of this room are only counted";
}

bool Client::Impl::withinBudget(int sender, bool event, qsizetype bytes)
{
    SenderBudget& of = senders.contains(sender) || senders.size() < MaxSenderBudgets ? senders[sender] : otherSenders;
    const auto size = static_cast<double>(bytes);
    if (event ? of.events.take(1) && of.eventBytes.take(size) : of.propertyBytes.take(size))
        return true;
    if (!of.warned) {
        of.warned = true;
        qCWarning(roomkitLog).noquote()
            << QStringLiteral("[roomkit] player %1 sends more than a room carries: its events past the bound are "
                              "dropped, its property changes delivered as the bound allows")
                   .arg(sender);
    }
    return false;
}

void Client::Impl::deliverProperties(int number)
{
    const auto held = heldProperties.constFind(number);
    if (held == heldProperties.cend())
        return;
    if (!withinBudget(number, false, held->size())) {
        // Tried again at the next service(), with whatever change is latest by then.
        post([this, number] { deliverProperties(number); });
        return;
    }
    const QByteArray body = heldProperties.take(number);
    auto change = Wire::readPropertiesMessage(body);
    if (!change)
        return refuse(change.error());
    const auto player = std::find_if(room.players.begin(), room.players.end(),
                                     [&](const Player& p) { return p.getNumber() == change->number; });
    if (player == room.players.end())
        return;
    player->properties = change->properties;
    listener.onPlayerPropertiesChange(change->number, change->properties);
}

void Client::Impl::received(const QByteArray& message)
{
    heard.start();
    ++receivedCount;
    if (message.isEmpty())
        return refuse(QStringLiteral("an empty message"));
    FrameReader in(QByteArrayView(message).sliced(1));
    switch (static_cast<unsigned char>(message[0])) {
    case JoinRoom:
        // The service waits for this confirmation before it sends anything of the room.
        if (phase == Phase::Handshake)
            send(QByteArray(1, char(JoinRoom)));
        return;
    case Error: {
        const auto code = in.number();
        const QString text = in.string();
        if (phase == Phase::Handshake) {
            closeSocket(false);
            joinFailed(code && *code != 0 ? static_cast<int>(*code) : InternalError, text.left(1024));
        } else if (phase == Phase::InRoom && code && roomErrors++ < MaxRoomErrors) {
            // Something this client sent was refused or bounded: said once, on one line.
            QString line = text.left(1024);
            for (QChar& c : line) {
                if (!c.isPrint())
                    c = QLatin1Char(' ');
            }
            post([this, code = static_cast<int>(*code), line] {
                listener.debugReturn(1, QStringLiteral("the room service says: %1 (%2)").arg(line).arg(code));
                listener.serverErrorReturn(code);
            });
        }
        return;
    }
    case RoomDataBytes: {
        const auto type = in.number();
        if (in.failed() || !type)
            return refuse(QStringLiteral("a message without a type"));
        return roomData(static_cast<int>(*type), in.rest());
    }
    default:
        // State and plain data messages are not part of this room type.
        return;
    }
}

std::vector<Player> Client::Impl::players(const std::vector<Wire::PlayerEntry>& entries) const
{
    std::vector<Player> out;
    out.reserve(entries.size());
    for (const auto& entry : entries)
        out.emplace_back(entry.number, entry.name, entry.properties);
    return out;
}

void Client::Impl::roomData(int type, QByteArrayView body)
{
    switch (static_cast<Wire::ToClient>(type)) {
    case Wire::ToClient::Welcome: {
        auto welcome = Wire::readWelcome(body);
        if (!welcome)
            return refuse(welcome.error());
        if (phase != Phase::Handshake)
            return;
        phase = Phase::InRoom;
        const bool created = creating;
        post([this, welcome = std::move(*welcome), created] {
            state = PeerState::Joined;
            localPlayer.number = welcome.self;
            room.name = welcome.roomName;
            room.players = players(welcome.players);
            const Hashtable properties = localPlayer.properties;
            if (created)
                listener.createRoomReturn(welcome.self, {}, properties, ErrorCode::Ok, QString());
            else
                listener.joinRoomReturn(welcome.self, {}, properties, ErrorCode::Ok, QString());
        });
        return;
    }
    case Wire::ToClient::Join: {
        auto join = Wire::readJoin(body);
        if (!join)
            return refuse(join.error());
        post([this, join = std::move(*join)] {
            room.players = players(join.players);
            std::vector<int> numbers;
            Player joiner;
            for (const Player& player : room.players) {
                numbers.push_back(player.getNumber());
                if (player.getNumber() == join.number)
                    joiner = player;
            }
            listener.joinRoomEventAction(join.number, numbers, joiner);
        });
        return;
    }
    case Wire::ToClient::Leave: {
        auto leave = Wire::readLeave(body);
        if (!leave)
            return refuse(leave.error());
        post([this, leave = *leave] {
            std::erase_if(room.players, [&](const Player& p) { return p.getNumber() == leave.number; });
            listener.leaveRoomEventAction(leave.number, leave.inactive);
        });
        return;
    }
    case Wire::ToClient::Properties: {
        if (body.size() < 4)
            return refuse(QStringLiteral("a property change without its player"));
        // Each change carries the player's whole table: only the latest one of a player waiting
        // for delivery is read, when it is delivered.
        const int number = qFromBigEndian<qint32>(body.data());
        const bool waiting = heldProperties.contains(number);
        if (!waiting && heldProperties.size() >= MaxSenderBudgets)
            return refuse(QStringLiteral("property changes of more players than a room holds"));
        heldProperties.insert(number, body.toByteArray());
        if (!waiting)
            post([this, number] { deliverProperties(number); });
        return;
    }
    case Wire::ToClient::Event: {
        if (body.size() >= 4 && !withinBudget(qFromBigEndian<qint32>(body.data()), true, body.size()))
            return;
        auto event = Wire::readEvent(body);
        if (!event)
            return refuse(event.error());
        post(
            [this, event = std::move(*event)] { listener.customEventAction(event.sender, event.code, event.content); });
        return;
    }
    }
    refuse(QStringLiteral("unknown message type %1").arg(type));
}

void Client::Impl::socketClosed()
{
    pinger->stop();
    socket = nullptr;
    const Phase was = phase;
    phase = Phase::Master;
    switch (was) {
    case Phase::Handshake:
        joinFailed(InternalError, QStringLiteral("the room connection closed"));
        return;
    case Phase::Leaving:
        post([this] {
            state = PeerState::Authenticated;
            room = MutableRoom();
            localPlayer.number = -1;
            listener.leaveRoomReturn(ErrorCode::Ok, QString());
        });
        return;
    case Phase::InRoom:
        phase = Phase::Idle;
        post([this] {
            state = PeerState::Disconnected;
            listener.connectionErrorReturn(StatusCode::TimeoutDisconnect);
        });
        return;
    default:
        return;
    }
}

void Client::Impl::closeSocket(bool consented)
{
    if (QWebSocket* ws = socket) {
        socket = nullptr;
        pinger->stop();
        if (consented && ws->state() == QAbstractSocket::ConnectedState) {
            // A leave the service hears first, so that the others see this player go at once.
            ws->sendBinaryMessage(QByteArray(1, char(LeaveRoom)));
            ws->close();
        } else
            ws->abort();
        ws->deleteLater();
    }
}

bool Client::Impl::send(const QByteArray& frame)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState || frame.size() > Wire::MaxMessageSize)
        return false;
    ++sentCount;
    return socket->sendBinaryMessage(frame) == frame.size();
}

Client::Client(Listener& listener, const QString& applicationID, const QString& appVersion,
               const ClientConstructOptions& options)
    : d(std::make_unique<Impl>(*this, listener))
{
    d->appId = applicationID;
    d->appVersion = appVersion;
    d->options = options;
    d->network = new QNetworkAccessManager(d->owner.get());
    d->pinger = new QTimer(d->owner.get());
    d->pinger->setInterval(PingIntervalMs);
    QObject::connect(d->pinger, &QTimer::timeout, d->owner.get(), [this] {
        if (!d->socket)
            return;
        if (d->heard.elapsed() > SilenceTimeoutMs) {
            // Nothing has come for too long: the room connection is gone.
            QWebSocket* ws = d->socket;
            d->socketClosed();
            ws->abort();
            return;
        }
        d->socket->ping();
    });
    d->localPlayer.client = this;
}

Client::~Client()
{
    ++d->generation;
    if (d->socket)
        d->socket->abort();
}

QString Client::getVersion()
{
    return QStringLiteral("5.0.11.0");
}

bool Client::connect(const ConnectOptions& options)
{
    if (d->state != PeerState::PeerCreated && d->state != PeerState::Disconnected)
        return false;
    const QString address = options.getServerAddress();
    QUrl base = address.contains(QLatin1String("://")) ? QUrl(address) : QUrl(QStringLiteral("http://") + address);
    if (address.isEmpty() || !base.isValid() || base.host().isEmpty() ||
        (base.scheme() != QLatin1String("http") && base.scheme() != QLatin1String("https")))
        return false;
    base.setPath(QString());
    d->serverBase = base;
    d->userName = options.getUsername();
    d->localPlayer.name = d->userName;
    d->localPlayer.number = -1;
    d->region.clear();
    d->cluster.clear();
    d->state = PeerState::ConnectingToNameserver;
    d->phase = Phase::NameServer;
    QJsonObject body{{QStringLiteral("appId"), d->appId},
                     {QStringLiteral("appVersion"), d->appVersion},
                     {QStringLiteral("userName"), d->userName}};
    d->connectStep(QStringLiteral("/viza/nameserver"), body, &Impl::nameServerAnswer);
    return true;
}

bool Client::selectRegion(const QString& selectedRegion)
{
    if (d->state != PeerState::ConnectedToNameserver || d->phase != Phase::NameServer)
        return false;
    d->state = PeerState::Connecting;
    d->phase = Phase::Region;
    QJsonObject body{{QStringLiteral("appId"), d->appId},
                     {QStringLiteral("appVersion"), d->appVersion},
                     {QStringLiteral("region"), selectedRegion}};
    d->connectStep(QStringLiteral("/viza/region"), body, &Impl::regionAnswer);
    return true;
}

void Client::disconnect()
{
    ++d->generation;
    d->closeSocket(true);
    d->phase = Phase::Idle;
    d->state = PeerState::Disconnecting;
    d->post([this] {
        d->state = PeerState::Disconnected;
        d->room = MutableRoom();
        d->localPlayer.number = -1;
        d->region.clear();
        d->cluster.clear();
        d->listener.disconnectReturn();
    });
}

void Client::service(bool dispatchIncomingCommands)
{
    if (!dispatchIncomingCommands || d->inbox.empty())
        return;
    // Only what was there when this call began: a callback that queues more leaves it for the
    // next call, so one call never runs without end.
    std::deque<Impl::Pending> batch;
    batch.swap(d->inbox);
    for (auto& pending : batch) {
        if (pending.generation == d->generation)
            pending.callback();
    }
}

namespace {

QJsonObject roomOptions(const QString& appId, const QString& appVersion, const QString& gameID, const QString& userName,
                        const Hashtable& properties)
{
    return {{QStringLiteral("appId"), appId},
            {QStringLiteral("appVersion"), appVersion},
            {QStringLiteral("roomName"), gameID},
            {QStringLiteral("userName"), userName},
            {QStringLiteral("properties"), QString::fromLatin1(Wire::writeProperties(properties).toBase64())}};
}

} // namespace

bool Client::opCreateRoom(const QString& gameID, const RoomOptions&, const std::vector<QString>&)
{
    if (d->state != PeerState::Authenticated || d->phase != Phase::Master || gameID.isEmpty())
        return false;
    d->state = PeerState::Joining;
    d->phase = Phase::Matchmaking;
    d->creating = true;
    d->request(QStringLiteral("/matchmake/create/") + QLatin1String(RoomType),
               roomOptions(d->appId, d->appVersion, gameID, d->userName, d->localPlayer.properties),
               [this](std::optional<QJsonObject> answer) {
                   if (!answer)
                       return d->joinFailed(InternalError, QStringLiteral("no answer from the room service"));
                   d->matchmakingAnswer(*answer);
               });
    return true;
}

bool Client::opJoinRoom(const QString& gameID, bool, int, const std::vector<QString>&)
{
    if (d->state != PeerState::Authenticated || d->phase != Phase::Master || gameID.isEmpty() || !validPathPart(gameID))
        return false;
    d->state = PeerState::Joining;
    d->phase = Phase::Matchmaking;
    d->creating = false;
    d->request(QStringLiteral("/matchmake/joinById/") + gameID,
               roomOptions(d->appId, d->appVersion, gameID, d->userName, d->localPlayer.properties),
               [this](std::optional<QJsonObject> answer) {
                   if (!answer)
                       return d->joinFailed(InternalError, QStringLiteral("no answer from the room service"));
                   d->matchmakingAnswer(*answer);
               });
    return true;
}

bool Client::opLeaveRoom(bool, bool)
{
    if (d->state != PeerState::Joined || d->phase != Phase::InRoom)
        return false;
    if (!d->send(QByteArray(1, char(LeaveRoom))))
        return false;
    d->state = PeerState::Leaving;
    d->phase = Phase::Leaving;
    // The service answers a leave by closing the connection; one that does not is closed here.
    QTimer::singleShot(LeaveTimeoutMs, d->owner.get(), [this, ws = QPointer<QWebSocket>(d->socket)] {
        if (ws && ws == d->socket && d->phase == Phase::Leaving)
            ws->close();
    });
    return true;
}

bool Client::opRaiseEvent(bool reliable, const Object& parameters, nByte eventCode, const RaiseEventOptions& options)
{
    if (d->phase != Phase::InRoom)
        return false;
    const QByteArray content = Common::Wire::encode(parameters);
    if (content.isEmpty())
        return false;
    QByteArray frame;
    frame.append(char(RoomDataBytes));
    frame.append(char(Wire::ToServer::Raise));
    frame += Wire::writeRaise(eventCode, reliable, options.getTargetPlayers(), content);
    return d->send(frame);
}

void MutablePlayer::mergeCustomProperties(const Hashtable& changes, const WebFlags&)
{
    Hashtable merged = properties;
    merged.merge(changes);
    properties = merged;
    if (client && client->d->phase == Phase::InRoom) {
        QByteArray frame;
        frame.append(char(RoomDataBytes));
        frame.append(char(Wire::ToServer::Properties));
        frame += Wire::writeProperties(changes);
        client->d->send(frame);
    }
}

int Client::getState() const
{
    return d->state;
}

MutablePlayer& Client::getLocalPlayer()
{
    return d->localPlayer;
}

const MutableRoom& Client::getCurrentlyJoinedRoom() const
{
    return d->room;
}

const std::vector<Room>& Client::getRoomList() const
{
    return d->roomList;
}

const QString& Client::getUserID() const
{
    return d->userName;
}

int Client::getPeerID() const
{
    return d->localPlayer.getNumber();
}

int Client::getPeerCount() const
{
    return d->socket ? 1 : 0;
}

bool Client::getIsInLobby() const
{
    return false;
}

bool Client::getIsInRoom() const
{
    return d->state == PeerState::Joined || d->state == PeerState::Leaving;
}

bool Client::getIsInGameRoom() const
{
    return getIsInRoom();
}

QString Client::getMasterserverAddress() const
{
    return d->serverBase.toString();
}

bool Client::getAutoJoinLobby() const
{
    return false;
}

int Client::getChannelCountUserChannels() const
{
    return 1;
}

bool Client::getIsEncryptionAvailable() const
{
    return d->serverBase.scheme() == QLatin1String("https");
}

int Client::getCountGamesRunning() const
{
    return getIsInRoom() ? 1 : 0;
}

int Client::getCountPlayersIngame() const
{
    return d->room.getPlayerCount();
}

int Client::getCountPlayersOnline() const
{
    return d->room.getPlayerCount();
}

QString Client::vitalStatsToString() const
{
    return QStringLiteral("sent %1, received %2, refused %3")
        .arg(d->sentCount)
        .arg(d->receivedCount)
        .arg(d->refusedCount);
}

} // namespace ExitGames::LoadBalancing
