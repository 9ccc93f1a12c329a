#include "fake-phone/FakePhone.h"

#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <exception>
#include <memory>

#include "tracking/mobile/OscMessage.h"
#include "tracking/mobile/UsbmuxFrameReader.h"

namespace Vexalo::Orvena::Tools {

struct FakePhone::Impl
{
    QUdpSocket* socket = nullptr;
    QHostAddress address;
    QHostAddress target{QHostAddress::LocalHost};
    quint16 targetPort = 54321;
    int major = 1;
    int minor = 2;
    QStringList received;

    QTcpServer* tunnelServer = nullptr;
    quint16 tunnelPort = 0;
    QList<QPointer<QTcpSocket>> tunnels;
    QHash<QString, QByteArray> answers;

    bool fetch = false;
    qint64 closeAfter = -1;
    QList<FetchedModel> fetched;
    qint64 fetchedBytes = 0;

    void note(const QByteArray& bytes, FakePhone* phone)
    {
        try {
            const Mobile::OscMessage message = Mobile::OscMessage::fromBytes(bytes);
            received.append(message.address);
            emit phone->messageReceived(message.address, message.arguments);
        } catch (const std::exception&) {
            received.append(QStringLiteral("?"));
        }
    }
};

FakePhone::FakePhone(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->socket = new QUdpSocket(this);
    connect(d->socket, &QUdpSocket::readyRead, this, [this] {
        while (d->socket->hasPendingDatagrams()) {
            const qint64 size = d->socket->pendingDatagramSize();
            QByteArray bytes(qMax<qint64>(size, 0), '\0');
            if (d->socket->readDatagram(bytes.data(), bytes.size()) < 0)
                break;
            d->note(bytes, this);
        }
    });
    connect(this, &FakePhone::messageReceived, this, [this](const QString& address, const QVariantList& arguments) {
        if (d->fetch && address == QLatin1String("/Vexalo/Orvena/VIZA/Tracker/ModelTransfer/Port") && !arguments.isEmpty())
            fetchFrom(quint16(arguments.first().toInt()));
    });
}

FakePhone::~FakePhone() = default;

bool FakePhone::bind(const QHostAddress& address, quint16 port)
{
    d->address = address;
    d->socket->close();
    return d->socket->bind(address, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
}

bool FakePhone::rebind(quint16 port)
{
    return bind(d->address, port);
}

quint16 FakePhone::port() const
{
    return d->socket->localPort();
}

void FakePhone::setVersion(int major, int minor)
{
    d->major = major;
    d->minor = minor;
}

void FakePhone::setTarget(const QHostAddress& address, quint16 port)
{
    d->target = address;
    d->targetPort = port;
}

bool FakePhone::send(const QString& tail, const QVariantList& arguments)
{
    Mobile::OscMessage message;
    message.address = QStringLiteral("/Vexalo/Orvena/VIZA/Tracker/") + tail;
    message.arguments = QVariantList{QVariant(d->major), QVariant(d->minor)} + arguments;
    return sendRaw(message.toBytes());
}

bool FakePhone::sendRaw(const QByteArray& bytes)
{
    if (d->tunnelServer) {
        try {
            d->answers.insert(Mobile::OscMessage::fromBytes(bytes).address, bytes);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }
    return d->socket->writeDatagram(bytes, d->target, d->targetPort) == bytes.size();
}

bool FakePhone::sendUserName(const QString& name)
{
    return send(QStringLiteral("UserName"), {QVariant(name)});
}

bool FakePhone::sendBlendShapes(const QString& uuid, float weight)
{
    QVariantList arguments{QVariant(uuid)};
    for (int i = 0; i < 52; ++i)
        arguments.append(QVariant(weight));
    return send(QStringLiteral("ARKit/FaceTracking/BlendShapeLocations"), arguments);
}

bool FakePhone::sendParameters(const QString& uuid, float value)
{
    QVariantList arguments{QVariant(uuid)};
    for (int i = 0; i < 18; ++i)
        arguments.append(QVariant(value));
    return send(QStringLiteral("ARKit/FaceTracking/CalculatedParameters"), arguments);
}

bool FakePhone::sendFaceFound(bool found)
{
    return send(QStringLiteral("ARKit/FaceTracking/FaceFound"), {QVariant(found ? 1 : 0)});
}

QStringList FakePhone::received() const
{
    return d->received;
}

int FakePhone::receivedCount(const QString& address) const
{
    return int(d->received.count(address));
}

void FakePhone::clear()
{
    d->received.clear();
}

bool FakePhone::listenTunnel(quint16 port)
{
    if (!d->tunnelServer) {
        d->tunnelServer = new QTcpServer(this);
        connect(d->tunnelServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = d->tunnelServer->nextPendingConnection())
                adoptTunnel(socket);
        });
    }
    if (!d->tunnelServer->listen(QHostAddress::LocalHost, port))
        return false;
    d->tunnelPort = d->tunnelServer->serverPort();
    return true;
}

quint16 FakePhone::tunnelPort() const
{
    return d->tunnelPort;
}

void FakePhone::closeTunnel()
{
    if (d->tunnelServer)
        d->tunnelServer->close();
    const QList<QPointer<QTcpSocket>> tunnels = d->tunnels;
    d->tunnels.clear();
    for (const QPointer<QTcpSocket>& socket : tunnels)
        if (socket) {
            socket->close();
            socket->deleteLater();
        }
}

bool FakePhone::reopenTunnel()
{
    return listenTunnel(d->tunnelPort);
}

int FakePhone::tunnelCount() const
{
    int n = 0;
    for (const QPointer<QTcpSocket>& socket : d->tunnels)
        n += socket && socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return n;
}

void FakePhone::adoptTunnel(QTcpSocket* socket)
{
    d->tunnels.append(socket);
    auto reader = std::make_shared<Mobile::UsbmuxFrameReader>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, reader] {
        reader->read(*socket, [this, socket](const Mobile::UsbmuxHeader& header, const QByteArray& payload) {
            if (header.type != Mobile::UsbmuxHeader::phoneType)
                return;
            d->note(payload, this);
            const Mobile::OscMessage message = Mobile::OscMessage::fromBytes(payload);
            if (message.address != QLatin1String("/Vexalo/Orvena/VIZA/Tracker/Request") || message.arguments.isEmpty())
                return;
            const auto answer = d->answers.constFind(message.arguments.first().toString());
            if (answer != d->answers.cend())
                socket->write(Mobile::usbmuxFrame(Mobile::UsbmuxHeader::phoneType, answer.value()));
        });
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void FakePhone::setFetchMode(bool enabled, qint64 closeAfterBytes)
{
    d->fetch = enabled;
    d->closeAfter = closeAfterBytes;
}

QList<FakePhone::FetchedModel> FakePhone::fetched() const
{
    return d->fetched;
}

qint64 FakePhone::fetchedBytes() const
{
    return d->fetchedBytes;
}

void FakePhone::fetchFrom(quint16 port)
{
    auto* socket = new QTcpSocket(this);
    auto bytes = std::make_shared<QByteArray>();
    // From the phone's own address, so the program sees the phone it told.
    socket->bind(d->address.isNull() ? QHostAddress(QHostAddress::LocalHost) : d->address);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, bytes] {
        QByteArray chunk = socket->readAll();
        if (d->closeAfter >= 0 && bytes->size() + chunk.size() >= d->closeAfter) {
            chunk.truncate(d->closeAfter - bytes->size());
            bytes->append(chunk);
            d->fetchedBytes += chunk.size();
            socket->abort();
            emit fetchClosed();
            return;
        }
        bytes->append(chunk);
        d->fetchedBytes += chunk.size();
        try {
            const Mobile::OscMessage message = Mobile::OscMessage::fromBytes(*bytes);
            if (message.address == QLatin1String("/Vexalo/Orvena/VIZA/Tracker/ModelTransfer/Data") && message.arguments.size() == 3) {
                d->fetched.append({message.arguments[0].toString(), message.arguments[1].toString(), message.arguments[2].toByteArray()});
                socket->disconnectFromHost();
                emit modelFetched();
            }
        } catch (const std::exception&) {
            // Not all of it yet.
        }
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->connectToHost(d->target, port);
}

} // namespace Vexalo::Orvena::Tools
