#include "online/stt/ObsWebSocketSubtitleBackend.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <QtDebug>

namespace Vexalo::Orvena::Viza {

namespace {

// The server closes with this code when the answer to its challenge is wrong.
constexpr quint16 authenticationFailedCode = 4009;
constexpr int firstDelayMs = 1000;
constexpr int longestDelayMs = 60000;
// How long a stop waits for the server to confirm the cleared caption before it closes anyway.
constexpr int clearWaitMs = 1000;

QString base64Sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toBase64());
}

} // namespace

class ObsWebSocketSubtitleBackend::Impl : public QObject
{
public:
    explicit Impl(ObsWebSocketSubtitleBackend* owner)
        : QObject(owner),
          owner(owner),
          socket(QString(), QWebSocketProtocol::Version13),
          reconnectTimer(new QTimer(this)),
          closeTimer(new QTimer(this))
    {
        closeTimer->setObjectName(QStringLiteral("obsCloseWait"));
        closeTimer->setSingleShot(true);
        closeTimer->setInterval(clearWaitMs);
        connect(closeTimer, &QTimer::timeout, this, &Impl::closeNow);
        reconnectTimer->setObjectName(QStringLiteral("obsReconnect"));
        reconnectTimer->setSingleShot(true);
        connect(reconnectTimer, &QTimer::timeout, this, &Impl::reconnect);
        connect(&socket, &QWebSocket::connected, this, &Impl::onConnected);
        connect(&socket, &QWebSocket::disconnected, this, &Impl::onDisconnected);
        connect(&socket, &QWebSocket::textMessageReceived, this, &Impl::onTextMessageReceived);
        connect(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
            socketError = socket.errorString();
            qWarning().noquote() << "OBS WebSocket error:" << socketError;
        });
    }

    ~Impl() override
    {
        // The socket goes after this part's fields: what it reports on its way out is no news.
        socket.disconnect(this);
    }

    void reconnect()
    {
        if (socket.state() != QAbstractSocket::UnconnectedState)
            return;
        identified = false;
        connectionEstablished = false;
        socketError.clear();
        setState(LinkState::Connecting);
        socket.open(QUrl(url, QUrl::TolerantMode));
    }

    void setState(LinkState next)
    {
        if (state == next)
            return;
        state = next;
        emit owner->linkStateChanged();
    }

    // Each kind of failure is told once, until the user changes the address or the password or
    // a connection is accepted; the reconnects in between would only repeat it.
    void report(int kind, const QString& text)
    {
        if (reportedFailure == kind)
            return;
        reportedFailure = kind;
        emit owner->errorOccurred(text);
    }

    void onConnected()
    {
        qInfo().noquote() << "OBS WebSocket: 接続成功";
        connectionEstablished = true;
        delayBeforeConnection = reconnectDelay;
        reconnectDelay = firstDelayMs;
        setState(LinkState::Connected);
    }

    void onDisconnected()
    {
        closeTimer->stop();
        clearRequestId.clear();
        const quint16 code = socket.closeCode();
        // The reason is the server's own text: kept to what a close frame can carry.
        const QString reason = socket.closeReason().left(123);
        if (!connectionEstablished) {
            // No server answered: the socket's close code is only its default, the error says why.
            // The socket may tell its error only after this signal: its text is there already.
            if (socketError.isEmpty() && socket.error() != QAbstractSocket::UnknownSocketError)
                socketError = socket.errorString();
            const QString why = socketError.isEmpty()
                                    ? QCoreApplication::translate("ObsWebSocketSubtitleBackend", "応答がありません")
                                    : socketError;
            if (owner->isActive()) {
                qWarning().noquote() << "OBS WebSocket: 接続できませんでした:" << why;
                report(UnreachableFailure,
                       QCoreApplication::translate(
                           "ObsWebSocketSubtitleBackend",
                           "OBS に接続できません（%1）。OBS が起動していて WebSocket サーバーが有効か、接続先 URL "
                           "を確認してください")
                           .arg(why));
            }
        } else {
            qInfo().noquote() << "OBS WebSocket: 切断 closeCode=" << code << "reason=" << reason;
        }
        if (connectionEstablished && code == authenticationFailedCode) {
            // A refused password would otherwise be retried every second for ever: the wait
            // keeps growing, and the user hears of it once until the password or URL changes.
            reconnectDelay = delayBeforeConnection;
            qWarning().noquote() << "OBS WebSocket: パスワードが拒否されました";
            if (password.isEmpty())
                report(PasswordMissingFailure,
                       QCoreApplication::translate(
                           "ObsWebSocketSubtitleBackend",
                           "OBS がパスワードを求めています。OBS の WebSocket サーバー設定のパスワードを入力して"
                           "ください"));
            else
                report(PasswordFailure, QCoreApplication::translate(
                                            "ObsWebSocketSubtitleBackend",
                                            "OBS がパスワードを受け付けませんでした。パスワードを確認してください"));
        } else if (connectionEstablished && !identified && code >= 4000) {
            // The server refused the client for a reason of its own (its codes from 4000).
            qWarning().noquote() << "OBS WebSocket: サーバーが接続を拒否しました closeCode=" << code;
            report(RefusedFailure,
                   QCoreApplication::translate("ObsWebSocketSubtitleBackend", "OBS が接続を拒否しました（%1 %2）")
                       .arg(code)
                       .arg(reason));
        }
        identified = false;
        if (owner->isActive()) {
            qInfo().noquote() << "OBS WebSocket: 再接続をスケジュール";
            setState(LinkState::Waiting);
            scheduleReconnect();
        } else {
            setState(LinkState::Idle);
        }
    }

    void scheduleReconnect()
    {
        reconnectTimer->start(reconnectDelay);
        reconnectDelay = std::min(reconnectDelay * 2, longestDelayMs);
    }

    void onTextMessageReceived(const QString& message)
    {
        const QByteArray bytes = message.toUtf8();
        if (bytes.size() > maxMessageBytes)
            return;
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        if (!document.isObject())
            return;
        const QJsonObject envelope = document.object();
        const QJsonValue opValue = envelope.value(QStringLiteral("op"));
        const int op = opValue.isDouble() ? opValue.toInt(-1) : -1;
        // The server sends its data with every message; one without it is no message of its.
        const QJsonValue dataValue = envelope.value(QStringLiteral("d"));
        if (!dataValue.isObject())
            return;
        const QJsonObject data = dataValue.toObject();
        switch (op) {
        case 0:
            handleHello(data);
            break;
        case 2:
            handleIdentified();
            break;
        case 7:
            handleRequestResponse(data);
            break;
        default:
            break;
        }
    }

    void handleHello(const QJsonObject& data)
    {
        QJsonObject identify{{QStringLiteral("rpcVersion"), 1}};
        const QJsonObject authentication = data.value(QStringLiteral("authentication")).toObject();
        const bool required = !authentication.isEmpty();
        qInfo().noquote() << "OBS WebSocket: Hello 受信 認証要求=" << required
                          << "パスワード設定済み=" << !password.isEmpty();
        if (required && password.isEmpty()) {
            qWarning().noquote() << "OBS WebSocket: "
                                    "認証が必要ですがパスワードが未設定です。OBS "
                                    "側の認証を無効にするか、パスワードを設定してください。";
        } else if (required) {
            identify.insert(QStringLiteral("authentication"),
                            authenticationString(password, authentication.value(QStringLiteral("challenge")).toString(),
                                                 authentication.value(QStringLiteral("salt")).toString()));
        }
        send(1, identify);
    }

    void handleIdentified()
    {
        qInfo().noquote() << "OBS WebSocket: 認証成功";
        identified = true;
        reportedFailure = NoFailure;
        setState(LinkState::Identified);
        if (hasPendingText) {
            hasPendingText = false;
            sendText(pendingText);
            pendingText.clear();
        }
    }

    void handleRequestResponse(const QJsonObject& data)
    {
        if (!clearRequestId.isEmpty() && data.value(QStringLiteral("requestId")).toString() == clearRequestId)
            closeNow();
        const QJsonObject status = data.value(QStringLiteral("requestStatus")).toObject();
        if (status.value(QStringLiteral("result")).toBool(false))
            return;
        const QString comment = status.value(QStringLiteral("comment")).toString();
        qWarning().noquote() << "OBS WebSocket: リクエスト失敗:" << comment;
        emit owner->errorOccurred(QStringLiteral("OBS: %1").arg(comment));
    }

    bool sendText(const QString& text)
    {
        if (!identified) {
            pendingText = text;
            hasPendingText = true;
            return true;
        }
        ++requestCounter;
        const QJsonObject request{
            {QStringLiteral("requestType"), QStringLiteral("SetInputSettings")},
            {QStringLiteral("requestId"), QString::number(requestCounter)},
            {QStringLiteral("requestData"),
             QJsonObject{{QStringLiteral("inputName"), inputName},
                         {QStringLiteral("inputSettings"), QJsonObject{{QStringLiteral("text"), text}}}}},
        };
        return send(6, request) >= 0;
    }

    qint64 send(int op, const QJsonObject& data)
    {
        const QJsonObject envelope{{QStringLiteral("op"), op}, {QStringLiteral("d"), data}};
        return socket.sendTextMessage(QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact)));
    }

    // The server works on a request apart from the connection and drops it when the connection
    // is gone first: the close waits for the answer to the cleared caption (at most a second),
    // unless the program is going away.
    void stop(bool waitForClear)
    {
        const bool clearing = identified;
        if (clearing) {
            sendText(QString());
            clearRequestId = QString::number(requestCounter);
            socket.flush();
        }
        hasPendingText = false;
        pendingText.clear();
        reconnectTimer->stop();
        identified = false;
        setState(LinkState::Idle);
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return;
        if (clearing && waitForClear)
            closeTimer->start();
        else
            closeNow();
    }

    void closeNow()
    {
        closeTimer->stop();
        clearRequestId.clear();
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return;
        socket.close(QWebSocketProtocol::CloseCodeNormal, QString());
        // The program may be closing: the cleared caption leaves before the event loop ends.
        socket.flush();
    }

    // A new password or address deserves a prompt try and a fresh report of its failure.
    void connectionSettingsChanged()
    {
        reportedFailure = NoFailure;
        reconnectDelay = firstDelayMs;
    }

    enum Failure { NoFailure, UnreachableFailure, PasswordFailure, PasswordMissingFailure, RefusedFailure };

    ObsWebSocketSubtitleBackend* owner;
    QWebSocket socket;
    QTimer* reconnectTimer;
    QTimer* closeTimer;
    QString clearRequestId;
    bool goingAway = false;
    QString url;
    QString password;
    QString inputName;
    bool identified = false;
    int reconnectDelay = firstDelayMs;
    int requestCounter = 0;
    QString pendingText;
    bool hasPendingText = false;
    bool connectionEstablished = false;
    int delayBeforeConnection = firstDelayMs;
    int reportedFailure = NoFailure;
    QString socketError;
    LinkState state = LinkState::Idle;
};

ObsWebSocketSubtitleBackend::ObsWebSocketSubtitleBackend(QObject* parent)
    : BaseSubtitleBackend(parent),
      d(new Impl(this))
{}

ObsWebSocketSubtitleBackend::~ObsWebSocketSubtitleBackend()
{
    // The input is cleared and the socket closed while the private part still lives.
    if (d)
        d->goingAway = true;
    if (isActive())
        stop();
}

QString ObsWebSocketSubtitleBackend::backendName() const
{
    return QStringLiteral("OBS WebSocket");
}

ObsWebSocketSubtitleBackend::LinkState ObsWebSocketSubtitleBackend::linkState() const
{
    return d ? d->state : LinkState::Idle;
}

void ObsWebSocketSubtitleBackend::setUrl(const QString& url)
{
    if (!d || d->url == url)
        return;
    d->url = url;
    d->connectionSettingsChanged();
}

void ObsWebSocketSubtitleBackend::setSourceName(const QString& name)
{
    if (d)
        d->inputName = name;
}

void ObsWebSocketSubtitleBackend::setPassword(const QString& password)
{
    if (!d || d->password == password)
        return;
    d->password = password;
    d->connectionSettingsChanged();
}

QString ObsWebSocketSubtitleBackend::authenticationString(const QString& password, const QString& challenge,
                                                          const QString& salt)
{
    const QString secret = base64Sha256((password + salt).toUtf8());
    return base64Sha256((secret + challenge).toUtf8());
}

bool ObsWebSocketSubtitleBackend::writeText(const QString& text)
{
    return d && d->sendText(text);
}

void ObsWebSocketSubtitleBackend::onStarted()
{
    if (d)
        d->reconnect();
}

void ObsWebSocketSubtitleBackend::onStopped()
{
    if (d)
        d->stop(!d->goingAway);
}

} // namespace Vexalo::Orvena::Viza
