#include "fake-usbmuxd/FakeUsbmuxd.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <exception>

#include "tracking/mobile/UsbmuxFrameReader.h"
#include "tracking/mobile/UsbmuxPlist.h"

namespace Vexalo::Orvena::Tools {

namespace {

QByteArray plistFrame(const QVariantHash& message)
{
    return Mobile::usbmuxFrame(Mobile::UsbmuxHeader::plistType, Mobile::plistToBytes(message));
}

} // namespace

struct FakeUsbmuxd::Client
{
    QPointer<QIODevice> socket;
    Mobile::UsbmuxFrameReader reader;
    bool listening = false;
    QPointer<QTcpSocket> app;
    // Pieces waiting to go out a moment apart, so frames cut in pieces keep their order.
    QList<QByteArray> queue;
    bool draining = false;
};

struct FakeUsbmuxd::Impl
{
    QLocalServer* local = nullptr;
    QTcpServer* tcp = nullptr;
    std::optional<int> listenResult = 0;
    QList<int> splitPoints;
    QList<std::shared_ptr<Client>> clients;
    struct Device
    {
        QVariantHash attached;
        int id = -1;
        quint16 appPort = 0;
    };
    QList<Device> devices;
    int connectRequests = 0;
    QList<QVariantHash> received;
    bool tunnelsRead = true;
};

namespace {

// The socket buffers one byte at most, so the system's buffer behind it fills and the writer
// is held back.
void stopReading(QIODevice* socket)
{
    if (auto* local = qobject_cast<QLocalSocket*>(socket))
        local->setReadBufferSize(1);
    else if (auto* tcp = qobject_cast<QTcpSocket*>(socket))
        tcp->setReadBufferSize(1);
}

} // namespace

FakeUsbmuxd::FakeUsbmuxd(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
}

FakeUsbmuxd::~FakeUsbmuxd()
{
    shutdown();
}

bool FakeUsbmuxd::listenLocal(const QString& path)
{
    d->local = new QLocalServer(this);
    d->local->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!d->local->listen(path))
        return false;
    connect(d->local, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = d->local->nextPendingConnection())
            adopt(socket);
    });
    return true;
}

bool FakeUsbmuxd::listenTcp(const QHostAddress& address, quint16 port)
{
    d->tcp = new QTcpServer(this);
    if (!d->tcp->listen(address, port))
        return false;
    connect(d->tcp, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = d->tcp->nextPendingConnection())
            adopt(socket);
    });
    return true;
}

quint16 FakeUsbmuxd::tcpPort() const
{
    return d->tcp ? d->tcp->serverPort() : 0;
}

void FakeUsbmuxd::shutdown()
{
    if (d->local)
        d->local->close();
    if (d->tcp)
        d->tcp->close();
    const QList<std::shared_ptr<Client>> clients = d->clients;
    d->clients.clear();
    for (const std::shared_ptr<Client>& client : clients) {
        if (client->app)
            client->app->abort();
        if (client->socket) {
            client->socket->disconnect(this);
            client->socket->close();
            client->socket->deleteLater();
        }
    }
}

void FakeUsbmuxd::setListenResult(std::optional<int> number)
{
    d->listenResult = number;
}

void FakeUsbmuxd::setSplitPoints(const QList<int>& offsets)
{
    d->splitPoints = offsets;
}

void FakeUsbmuxd::setTunnelsRead(bool read)
{
    d->tunnelsRead = read;
}

QVariantHash FakeUsbmuxd::usbProperties(const QString& serial)
{
    return {{QStringLiteral("ConnectionType"), QStringLiteral("USB")},
            {QStringLiteral("LocationID"), 336592896},
            {QStringLiteral("ProductID"), 4776},
            {QStringLiteral("SerialNumber"), serial},
            {QStringLiteral("ConnectionSpeed"), 480000000},
            {QStringLiteral("USBSerialNumber"), serial}};
}

void FakeUsbmuxd::attach(std::optional<int> deviceId, std::optional<QVariantHash> properties, quint16 appPort)
{
    QVariantHash message{{QStringLiteral("MessageType"), QStringLiteral("Attached")}};
    if (deviceId)
        message.insert(QStringLiteral("DeviceID"), *deviceId);
    if (properties)
        message.insert(QStringLiteral("Properties"), *properties);
    const int id = deviceId.value_or(-1);
    for (auto it = d->devices.begin(); it != d->devices.end();) {
        it = it->id == id ? d->devices.erase(it) : it + 1;
    }
    d->devices.append({message, id, appPort});
    for (const std::shared_ptr<Client>& client : d->clients)
        if (client->listening)
            write(client, plistFrame(message), true);
}

void FakeUsbmuxd::setAppPort(int deviceId, quint16 appPort)
{
    for (Impl::Device& device : d->devices)
        if (device.id == deviceId)
            device.appPort = appPort;
}

void FakeUsbmuxd::detach(int deviceId)
{
    for (auto it = d->devices.begin(); it != d->devices.end();)
        it = it->id == deviceId ? d->devices.erase(it) : it + 1;
    // The phone's tunnels end with its cable.
    for (const std::shared_ptr<Client>& client : d->clients)
        if (client->app && client->app->property("deviceId").toInt() == deviceId && client->socket)
            client->socket->close();
    sendToControl({{QStringLiteral("MessageType"), QStringLiteral("Detached")}, {QStringLiteral("DeviceID"), deviceId}});
}

void FakeUsbmuxd::pair(int deviceId)
{
    sendToControl({{QStringLiteral("MessageType"), QStringLiteral("Paired")}, {QStringLiteral("DeviceID"), deviceId}});
}

void FakeUsbmuxd::sendToControl(const QVariantHash& message)
{
    sendRawToControl(plistFrame(message));
}

void FakeUsbmuxd::sendRawToControl(const QByteArray& bytes)
{
    for (const std::shared_ptr<Client>& client : d->clients)
        if (client->listening)
            write(client, bytes, true);
}

int FakeUsbmuxd::controlClients() const
{
    int n = 0;
    for (const std::shared_ptr<Client>& client : d->clients)
        n += client->listening && client->socket ? 1 : 0;
    return n;
}

int FakeUsbmuxd::connectRequests() const
{
    return d->connectRequests;
}

int FakeUsbmuxd::openTunnels() const
{
    int n = 0;
    for (const std::shared_ptr<Client>& client : d->clients)
        n += client->app && client->app->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return n;
}

QList<QVariantHash> FakeUsbmuxd::received() const
{
    return d->received;
}

void FakeUsbmuxd::adopt(QIODevice* socket)
{
    auto client = std::make_shared<Client>();
    client->socket = socket;
    d->clients.append(client);
    std::weak_ptr<Client> weak = client;
    connect(socket, &QIODevice::readyRead, this, [this, weak] {
        if (std::shared_ptr<Client> c = weak.lock())
            readClient(c);
    });
    const auto gone = [this, weak] {
        std::shared_ptr<Client> c = weak.lock();
        if (!c)
            return;
        if (c->app)
            c->app->disconnectFromHost();
        d->clients.removeAll(c);
        if (c->socket)
            c->socket->deleteLater();
    };
    if (auto* local = qobject_cast<QLocalSocket*>(socket))
        connect(local, &QLocalSocket::disconnected, this, gone);
    else if (auto* tcp = qobject_cast<QTcpSocket*>(socket))
        connect(tcp, &QTcpSocket::disconnected, this, gone);
}

void FakeUsbmuxd::write(const std::shared_ptr<Client>& client, const QByteArray& bytes, bool split)
{
    if (!client->socket)
        return;
    if ((!split || d->splitPoints.isEmpty()) && client->queue.isEmpty()) {
        client->socket->write(bytes);
        return;
    }
    int from = 0;
    if (split) {
        for (int at : d->splitPoints) {
            if (at <= from || at >= bytes.size())
                continue;
            client->queue.append(bytes.mid(from, at - from));
            from = at;
        }
    }
    client->queue.append(bytes.mid(from));
    drain(client);
}

void FakeUsbmuxd::drain(const std::shared_ptr<Client>& client)
{
    if (client->draining)
        return;
    client->draining = true;
    std::weak_ptr<Client> weak = client;
    QTimer::singleShot(20, this, [this, weak] {
        std::shared_ptr<Client> c = weak.lock();
        if (!c)
            return;
        c->draining = false;
        if (c->queue.isEmpty() || !c->socket)
            return;
        c->socket->write(c->queue.takeFirst());
        if (!c->queue.isEmpty())
            drain(c);
    });
}

void FakeUsbmuxd::readClient(const std::shared_ptr<Client>& client)
{
    QIODevice* socket = client->socket;
    if (!socket)
        return;
    if (client->app && !d->tunnelsRead) {
        stopReading(socket);
        return;
    }
    if (client->app) {
        // A tunnel: every byte goes on to the phone app.
        if (client->app->state() == QAbstractSocket::ConnectedState)
            client->app->write(socket->readAll());
        return;
    }
    const bool ok = client->reader.read(*socket, [this, client](const Mobile::UsbmuxHeader& header, const QByteArray& payload) {
        if (header.type != Mobile::UsbmuxHeader::plistType || client->app)
            return;
        const QVariantHash message = Mobile::plistFromBytes(payload);
        d->received.append(message);
        const QString type = message.value(QStringLiteral("MessageType")).toString();
        if (type == QLatin1String("Listen")) {
            client->listening = true;
            QVariantHash result{{QStringLiteral("MessageType"), QStringLiteral("Result")}};
            if (d->listenResult)
                result.insert(QStringLiteral("Number"), *d->listenResult);
            write(client, plistFrame(result), true);
            for (const Impl::Device& device : std::as_const(d->devices))
                write(client, plistFrame(device.attached), true);
            emit listenReceived();
        } else if (type == QLatin1String("Connect")) {
            ++d->connectRequests;
            const int id = message.value(QStringLiteral("DeviceID")).toInt();
            emit connectReceived(id, message.value(QStringLiteral("PortNumber")).toInt());
            openTunnel(client, id);
        }
    });
    if (!ok)
        socket->close();
}

void FakeUsbmuxd::openTunnel(const std::shared_ptr<Client>& client, int deviceId)
{
    quint16 port = 0;
    for (const Impl::Device& device : std::as_const(d->devices))
        if (device.id == deviceId)
            port = device.appPort;
    const auto refuse = [this, client] {
        // As the service does when nothing listens on the phone: a failing Result, and the
        // socket left open for the client to close.
        write(client, plistFrame({{QStringLiteral("MessageType"), QStringLiteral("Result")}, {QStringLiteral("Number"), 3}}), false);
    };
    if (port == 0) {
        refuse();
        return;
    }
    auto* app = new QTcpSocket(this);
    app->setProperty("deviceId", deviceId);
    std::weak_ptr<Client> weak = client;
    connect(app, &QTcpSocket::connected, this, [this, weak, app, deviceId] {
        std::shared_ptr<Client> c = weak.lock();
        if (!c || !c->socket) {
            app->abort();
            return;
        }
        c->app = app;
        write(c, plistFrame({{QStringLiteral("MessageType"), QStringLiteral("Result")}, {QStringLiteral("Number"), 0}}), false);
        emit tunnelOpened(deviceId);
        if (!d->tunnelsRead)
            stopReading(c->socket);
        else if (c->socket->bytesAvailable() > 0)
            app->write(c->socket->readAll());
    });
    connect(app, &QTcpSocket::readyRead, this, [weak, app] {
        std::shared_ptr<Client> c = weak.lock();
        if (c && c->socket)
            c->socket->write(app->readAll());
    });
    connect(app, &QTcpSocket::errorOccurred, this, [weak, app, refuse](QAbstractSocket::SocketError) {
        std::shared_ptr<Client> c = weak.lock();
        if (c && c->app != app)
            refuse();
    });
    connect(app, &QTcpSocket::disconnected, this, [weak, app] {
        std::shared_ptr<Client> c = weak.lock();
        if (c && c->app == app && c->socket)
            c->socket->close();
        app->deleteLater();
    });
    app->connectToHost(QHostAddress::LocalHost, port);
}

} // namespace Vexalo::Orvena::Tools
