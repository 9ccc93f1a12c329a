#include "tracking/mobile/UdpMobileConnection.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <exception>
#include <optional>

#include "tracking/mobile/OscMessage.h"

namespace Vexalo::Orvena::Viza {

struct UdpMobileConnection::Impl
{
    QHostAddress address;
    // The text names the phone in every value set it sends, so it is made once.
    QString addressText;
    quint16 port = 0;
    QPointer<QUdpSocket> socket;
    QTimer* livenessTimer = nullptr;

    // The model transfer: the server the phone fetches from, the phone's connection to it,
    // what is sent, and whether its one result has been given.
    QPointer<QTcpServer> transferServer;
    QPointer<QTcpSocket> transferSocket;
    std::optional<ModelTransferRequest> transfer;
    bool transferResultGiven = false;
    int transferTimeoutMs = 30000;
    int transferStallMs = 30000;
    QTimer* transferTimer = nullptr;
};

namespace {

QHostAddress normalised(const QHostAddress& address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : address;
}

} // namespace

UdpMobileConnection::UdpMobileConnection(QObject* parent, int livenessMs)
    : MobileConnection(parent)
    , d(std::make_unique<Impl>())
{
    d->livenessTimer = new QTimer(this);
    d->livenessTimer->setSingleShot(true);
    d->livenessTimer->setInterval(livenessMs);
    connect(d->livenessTimer, &QTimer::timeout, this, &QObject::deleteLater);
    // Only the calculated face values keep a phone's connection: they are what it sends all
    // the time it tracks.
    connect(this, &MobileConnection::parametersReceived, d->livenessTimer, qOverload<>(&QTimer::start));
    d->livenessTimer->start();

    d->transferTimer = new QTimer(this);
    d->transferTimer->setSingleShot(true);
    connect(d->transferTimer, &QTimer::timeout, this, [this] {
        if (!d->transfer)
            return;
        const QString modelPath = d->transfer->modelPath;
        if (d->transferResultGiven) {
            qDebug() << "[mobile transfer] the phone kept the transfer open; closing it";
            cleanUpTransfer();
            return;
        }
        failTransfer(modelPath, QStringLiteral("TCP connection timeout"));
    });
}

UdpMobileConnection::~UdpMobileConnection()
{
    // A phone that stopped sending, or a server that stopped listening, ends the connection
    // and with it a transfer that has not given its result: the sender hears of it, as it does
    // when a USB tunnel closes.
    if (d->transfer && !d->transferResultGiven)
        failTransfer(d->transfer->modelPath, QStringLiteral("Connection to the phone was lost"));
}

void UdpMobileConnection::setSocket(QUdpSocket* socket)
{
    d->socket = socket;
}

void UdpMobileConnection::setHostAddress(const QHostAddress& address)
{
    d->address = address;
    d->addressText = address.toString();
}

QHostAddress UdpMobileConnection::hostAddress() const
{
    return d->address;
}

void UdpMobileConnection::setPort(quint16 port)
{
    d->port = port;
}

quint16 UdpMobileConnection::port() const
{
    return d->port;
}

int UdpMobileConnection::kind() const
{
    return 0;
}

QString UdpMobileConnection::address() const
{
    return d->addressText;
}

void UdpMobileConnection::sendCameraReset()
{
    QUdpSocket* socket = d->socket;
    if (!socket)
        return;
    Mobile::OscMessage message;
    message.address = QStringLiteral("/Vexalo/Orvena/VIZA/Tracker/CameraReset");
    socket->writeDatagram(message.toBytes(), d->address, d->port);
}

void UdpMobileConnection::setTransferTimings(int timeoutMs, int stallMs)
{
    d->transferTimeoutMs = timeoutMs;
    d->transferStallMs = stallMs;
}

bool UdpMobileConnection::isTransferring() const
{
    return d->transferServer || d->transferSocket;
}

void UdpMobileConnection::sendModelData(const ModelTransferRequest& request)
{
    QUdpSocket* socket = d->socket;
    if (!socket) {
        emit modelSendFailed(request.modelPath, QStringLiteral("Socket not available"));
        return;
    }
    // The running transfer is left alone: ending it here would lose both models.
    if (isTransferring()) {
        emit modelSendFailed(request.modelPath, QStringLiteral("Another transfer is in progress"));
        return;
    }
    qDebug() << "Starting TCP server for model transfer...";
    auto* server = new QTcpServer(this);
    d->transferServer = server;
    d->transfer = request;
    d->transferResultGiven = false;
    if (!server->listen(QHostAddress::AnyIPv4, 0)) {
        failTransfer(request.modelPath, QStringLiteral("Failed to start TCP server: %1").arg(server->errorString()));
        return;
    }
    Mobile::OscMessage port;
    port.address = QStringLiteral("/Vexalo/Orvena/VIZA/Tracker/ModelTransfer/Port");
    port.arguments = {QVariant(int(server->serverPort()))};
    if (socket->writeDatagram(port.toBytes(), d->address, d->port) < 0) {
        failTransfer(request.modelPath, QStringLiteral("Failed to send port notification"));
        return;
    }
    connect(server, &QTcpServer::newConnection, this, &UdpMobileConnection::onNewTransferConnection);
    d->transferTimer->start(d->transferTimeoutMs);
}

void UdpMobileConnection::onNewTransferConnection()
{
    QTcpServer* server = d->transferServer;
    if (!server || !d->transfer)
        return;
    while (server->hasPendingConnections()) {
        QTcpSocket* candidate = server->nextPendingConnection();
        if (!candidate)
            continue;
        // Only the phone itself may fetch its model; another host gets nothing.
        if (d->transferSocket || normalised(candidate->peerAddress()) != d->address) {
            candidate->abort();
            candidate->deleteLater();
            continue;
        }
        d->transferSocket = candidate;
    }
    QTcpSocket* transferSocket = d->transferSocket;
    if (!transferSocket || !server->isListening())
        return;
    // The phone has come: no one else needs the port any more.
    server->close();
    qDebug() << "TCP connection established for model transfer.";

    const QString modelPath = d->transfer->modelPath;
    connect(transferSocket, &QTcpSocket::bytesWritten, this, [this, transferSocket, modelPath] {
        if (transferSocket->bytesToWrite() > 0) {
            d->transferTimer->start(d->transferStallMs);
            return;
        }
        if (d->transferResultGiven)
            return;
        d->transferResultGiven = true;
        // The phone closes the transfer once it has read the model; wait as long for that.
        d->transferTimer->start(d->transferStallMs);
        emit modelSendCompleted(modelPath);
    });
    connect(transferSocket, &QTcpSocket::errorOccurred, this, [this, modelPath](QAbstractSocket::SocketError error) {
        if (d->transferResultGiven) {
            qDebug() << "[mobile transfer] after the model was sent:" << int(error);
            return;
        }
        failTransfer(modelPath, QStringLiteral("TCP connection error: %1").arg(int(error)));
    });
    connect(transferSocket, &QTcpSocket::disconnected, this, [this, transferSocket, modelPath] {
        if (transferSocket->bytesToWrite() > 0 && !d->transferResultGiven) {
            failTransfer(modelPath, QStringLiteral("Connection closed before data transfer completed"));
            return;
        }
        cleanUpTransfer();
    });

    QByteArray bytes;
    try {
        Mobile::OscMessage message;
        message.address = QStringLiteral("/Vexalo/Orvena/VIZA/Tracker/ModelTransfer/Data");
        message.arguments = {QVariant(d->transfer->name), QVariant(QFileInfo(modelPath).baseName()),
                             QVariant(d->transfer->data)};
        bytes = message.toBytes();
    } catch (const std::exception& e) {
        failTransfer(modelPath, QString::fromUtf8(e.what()));
        return;
    }
    qDebug() << "[mobile transfer] model message of" << bytes.size() << "bytes";
    if (transferSocket->write(bytes) < 0) {
        failTransfer(modelPath, QStringLiteral("Failed to send model data: %1").arg(transferSocket->errorString()));
        return;
    }
    d->transferTimer->start(d->transferStallMs);
}

void UdpMobileConnection::failTransfer(const QString& modelPath, const QString& error)
{
    const bool first = !d->transferResultGiven;
    d->transferResultGiven = true;
    cleanUpTransfer();
    if (first)
        emit modelSendFailed(modelPath, error);
}

void UdpMobileConnection::cleanUpTransfer()
{
    d->transferTimer->stop();
    if (QTcpServer* server = d->transferServer) {
        server->close();
        server->deleteLater();
        d->transferServer = nullptr;
    }
    if (QTcpSocket* socket = d->transferSocket) {
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
        d->transferSocket = nullptr;
    }
    d->transfer.reset();
}

} // namespace Vexalo::Orvena::Viza
