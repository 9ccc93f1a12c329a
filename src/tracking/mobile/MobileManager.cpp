#include "tracking/mobile/MobileManager.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>
#include <exception>
#include <mutex>

#include "tracking/mobile/DatagramBudget.h"
#include "tracking/mobile/LocalPeer.h"
#include "tracking/mobile/MobileConnection.h"
#include "tracking/mobile/MobileFaceValues.h"
#include "tracking/mobile/MobileReceiveSource.h"
#include "tracking/mobile/OscMessage.h"
#include "tracking/mobile/UdpMobileConnection.h"
#include "tracking/mobile/UsbmuxFrameReader.h"
#include "tracking/mobile/UsbmuxMobileConnection.h"
#include "tracking/mobile/UsbmuxPlist.h"

namespace Vexalo::Orvena::Viza {

namespace {

constexpr int defaultPort = 54321;
// A refused sender is named in the log at most this often.
constexpr qint64 refusalLogIntervalMs = 60000;
// Enough to name every refused sender of a normal network; a flood of addresses clears it.
constexpr qsizetype maxRememberedRefusals = 1024;

QHostAddress normalised(const QHostAddress& address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : address;
}

QByteArray bareMessage(const char* address)
{
    Mobile::OscMessage message;
    message.address = QString::fromLatin1(address);
    return message.toBytes();
}

} // namespace

struct MobileManager::Impl
{
    MobileTimings timings;
    QList<QPointer<MobileConnection>> active;
    int port = defaultPort;
    int requestedPort = defaultPort;
    QPointer<QUdpSocket> udpSocket;
    QPointer<QTimer> udpIdleTimer;
    Status udpStatus = NotRun;
    QHash<QHostAddress, QPointer<UdpMobileConnection>> udpAddressTable;
    QPointer<QTimer> beaconTimer;
    QPointer<QTimer> usbmuxIdleTimer;
    Status usbmuxStatus = NotRun;
    QPointer<UsbmuxSocket> usbmuxSocket;
    Mobile::UsbmuxFrameReader usbmuxReader;
    QHash<qint32, QPointer<UsbmuxMobileConnection>> usbmuxConnections;
    std::optional<UsbmuxEndpoint> usbmuxEndpoint;
    // The service the control socket reached; its phones are reached through the same one.
    UsbmuxEndpoint usbmuxServing;

    QHostAddress beaconAddress{QHostAddress::Broadcast};
    quint16 beaconPort = MobileManager::beaconPort;
    QHostAddress bindAddress{QHostAddress::AnyIPv4};
    std::function<bool(const QHostAddress&)> peerFilter = [](const QHostAddress& a) { return Mobile::isLocalPeer(a); };

    QElapsedTimer clock;
    QHash<QHostAddress, qint64> refusalLogged;
    // Senders found outside the local network, so a stream of their datagrams is dropped
    // without looking at the interfaces each time.
    QHash<QHostAddress, qint64> outsiders;
    QByteArray datagram;
    DatagramWarnings malformed{QStringLiteral("[mobile udp]")};

    // The combinations each connection pressed and has not released, with its address, which
    // can no longer be asked for once the connection is being destroyed.
    struct HeldKeys
    {
        QString address;
        QList<QKeyCombination> keys;
    };
    QHash<const QObject*, HeldKeys> heldKeys;

    qsizetype liveWifiConnections() const
    {
        qsizetype n = 0;
        for (const QPointer<UdpMobileConnection>& c : udpAddressTable)
            n += c.isNull() ? 0 : 1;
        return n;
    }

    // True when the address was entered less than a minute ago; otherwise it is entered now.
    bool seenRecently(QHash<QHostAddress, qint64>& table, const QHostAddress& address)
    {
        const qint64 now = clock.elapsed();
        auto it = table.find(address);
        if (it != table.end() && now - it.value() < refusalLogIntervalMs)
            return true;
        if (it == table.end() && table.size() >= maxRememberedRefusals)
            table.clear();
        table.insert(address, now);
        return false;
    }

    bool isOutsider(const QHostAddress& address)
    {
        const auto it = outsiders.constFind(address);
        if (it != outsiders.cend() && clock.elapsed() - it.value() < refusalLogIntervalMs)
            return true;
        if (peerFilter(address))
            return false;
        if (!seenRecently(outsiders, address))
            qWarning().noquote() << "[mobile udp] refused a sender outside the local network:" << address.toString();
        return true;
    }
};

MobileManager::MobileManager(QObject* parent, const MobileTimings& timings)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->timings = timings;
    d->clock.start();

    static std::once_flag arkitRegistered;
    std::call_once(arkitRegistered, registerArkitAttributes);

    d->udpSocket = new QUdpSocket(this);
    connect(d->udpSocket, &QAbstractSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState state) { onUdpStateChanged(int(state)); });
    connect(d->udpSocket, &QIODevice::readyRead, this, &MobileManager::onUdpReadyRead);
    connect(d->udpSocket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        QUdpSocket* socket = d->udpSocket;
        qWarning().noquote() << "[mobile udp]" << (socket ? socket->errorString() : QString());
        setUdpStatus(Error);
    });

    d->udpIdleTimer = new QTimer(this);
    d->udpIdleTimer->setSingleShot(true);
    d->udpIdleTimer->setInterval(d->timings.idleMs);
    connect(d->udpIdleTimer, &QTimer::timeout, this, [this] { setUdpStatus(NoReceiving); });

    d->usbmuxIdleTimer = new QTimer(this);
    d->usbmuxIdleTimer->setSingleShot(true);
    d->usbmuxIdleTimer->setInterval(d->timings.idleMs);
    connect(d->usbmuxIdleTimer, &QTimer::timeout, this, [this] { setUsbmuxStatus(NoReceiving); });

    connect(this, &MobileManager::modelSendCompleted, this, [](const QString& id, const QString& modelPath) {
        qInfo().noquote().nospace() << "Model sent successfully to mobile device " << id << ": " << modelPath;
    });
    connect(this, &MobileManager::modelSendFailed, this,
            [](const QString& id, const QString& modelPath, const QString& error) {
                qWarning().noquote().nospace()
                    << "Failed to send model to mobile device " << id << ": " << modelPath << ", " << error;
            });
}

MobileManager::~MobileManager()
{
    // The socket's last state change must not reach a manager being torn down.
    if (QUdpSocket* socket = d->udpSocket) {
        socket->disconnect(this);
        socket->close();
    }
    if (UsbmuxSocket* socket = d->usbmuxSocket) {
        socket->disconnect(this);
        socket->close();
    }
}

void MobileManager::startUdp()
{
    QUdpSocket* socket = d->udpSocket;
    if (!socket || socket->state() != QAbstractSocket::UnconnectedState)
        return;
    // A port taken by another program falls back to one the system picks, for this run only:
    // the requested port stays what the settings keep and what the next start tries.
    if (!socket->bind(d->bindAddress, quint16(d->requestedPort)))
        socket->bind(d->bindAddress, 0);
    const int bound = socket->localPort();
    if (bound != 0 && bound != d->port) {
        d->port = bound;
        emit udpPortChanged(bound);
    }
}

void MobileManager::stopUdp()
{
    if (QUdpSocket* socket = d->udpSocket)
        socket->close();
    setUdpStatus(NotRun);
    if (d->port != d->requestedPort) {
        d->port = d->requestedPort;
        emit udpPortChanged(d->port);
    }
}

bool MobileManager::setUdpPort(int port)
{
    if (port == d->requestedPort)
        return true;
    if (isUdpRunning() || port < 1 || port > 65535)
        return false;
    d->requestedPort = port;
    d->port = port;
    emit udpPortChanged(port);
    return true;
}

int MobileManager::udpPort() const
{
    return d->port;
}

int MobileManager::requestedUdpPort() const
{
    return d->requestedPort;
}

MobileManager::Status MobileManager::udpStatus() const
{
    return d->udpStatus;
}

bool MobileManager::isUdpRunning() const
{
    return d->udpStatus != NotRun;
}

void MobileManager::setUdpStatus(Status status)
{
    d->udpStatus = status;
    emit udpStatusChanged(status);
}

void MobileManager::setUsbmuxStatus(Status status)
{
    d->usbmuxStatus = status;
    emit usbmuxStatusChanged(status);
}

void MobileManager::onUdpStateChanged(int state)
{
    if (state == QAbstractSocket::BoundState) {
        qDebug() << "Mobile UDP start";
        if (QTimer* idle = d->udpIdleTimer)
            idle->start();
        setUdpStatus(Running);
    } else if (state == QAbstractSocket::UnconnectedState) {
        qDebug() << "Mobile UDP stopped";
        if (QTimer* idle = d->udpIdleTimer)
            idle->stop();
        const QList<QPointer<UdpMobileConnection>> connections = d->udpAddressTable.values();
        for (const QPointer<UdpMobileConnection>& connection : connections)
            if (connection)
                connection->deleteLater();
    }
}

void MobileManager::onUdpReadyRead()
{
    QUdpSocket* socket = d->udpSocket;
    // The rest waits for the next turn: each read gives the socket its notice back, so it tells
    // of what is still pending then.
    for (int handled = 0; socket && socket->hasPendingDatagrams() && handled < maxDatagramsPerTurn; ++handled) {
        try {
            const qint64 size = socket->pendingDatagramSize();
            if (size < 0) {
                // Nothing readable after all: drop it, and stop if even that fails.
                if (socket->readDatagram(nullptr, 0) < 0)
                    break;
                continue;
            }
            d->datagram.resize(size);
            QHostAddress sender;
            quint16 senderPort = 0;
            const qint64 read = socket->readDatagram(d->datagram.data(), size, &sender, &senderPort);
            if (read < 0)
                continue;
            d->datagram.resize(read);
            const QHostAddress address = normalised(sender);

            QPointer<UdpMobileConnection> connection = d->udpAddressTable.value(address);
            if (!connection) {
                if (d->isOutsider(address))
                    continue;
                if (d->liveWifiConnections() >= maxWifiConnections) {
                    if (!d->seenRecently(d->refusalLogged, address))
                        qWarning().noquote() << "[mobile udp] refused a phone beyond" << maxWifiConnections
                                             << "connections:" << address.toString();
                    continue;
                }
            }

            if (QTimer* idle = d->udpIdleTimer)
                idle->stop();
            if (d->udpStatus != Received)
                setUdpStatus(Received);

            if (!connection) {
                auto* created = new UdpMobileConnection(this, d->timings.livenessMs);
                created->setSocket(socket);
                created->setTransferTimings(d->timings.transferTimeoutMs, d->timings.transferStallMs);
                created->setHostAddress(address);
                bindConnection(created);
                d->udpAddressTable.insert(address, created);
                connect(created, &QObject::destroyed, this, [this, address] {
                    auto it = d->udpAddressTable.find(address);
                    if (it != d->udpAddressTable.end() && it.value().isNull())
                        d->udpAddressTable.erase(it);
                    if (d->udpStatus == Received && d->liveWifiConnections() == 0)
                        setUdpStatus(Missing);
                });
                addActiveConnection(created);
                connection = created;
            }
            connection->setPort(senderPort);
            connection->handleMessage(QByteArrayView(d->datagram));
        } catch (const std::exception& e) {
            d->malformed.warn(QStringLiteral("[mobile udp] ") + QString::fromUtf8(e.what()));
        }
        socket = d->udpSocket;
    }
}

void MobileManager::setUdpBeaconEnabled(bool enabled)
{
    if (enabled == isUdpBeaconEnabled())
        return;
    if (enabled) {
        auto* timer = new QTimer(this);
        d->beaconTimer = timer;
        connect(timer, &QTimer::timeout, this, &MobileManager::sendBeacon);
        timer->start(d->timings.beaconMs);
    } else if (QTimer* timer = d->beaconTimer) {
        timer->stop();
        timer->deleteLater();
        d->beaconTimer = nullptr;
    }
    emit udpBeaconEnabledChanged(enabled);
}

bool MobileManager::isUdpBeaconEnabled() const
{
    QTimer* timer = d->beaconTimer;
    return timer && timer->isActive();
}

void MobileManager::sendBeacon()
{
    QUdpSocket* socket = d->udpSocket;
    if (!socket || socket->state() != QAbstractSocket::BoundState)
        return;
    static const QByteArray beacon = bareMessage("/Vexalo/Orvena/VIZA/Tracker/Beacon/Mobile");
    socket->writeDatagram(beacon, d->beaconAddress, d->beaconPort);
}

void MobileManager::startUsbmux()
{
    // The earlier control socket's phones go with it, so none of them outlives its socket and
    // its late disconnect cannot take the new socket's phones.
    if (UsbmuxSocket* old = d->usbmuxSocket) {
        old->disconnect(this);
        onUsbmuxDisconnected();
        old->close();
        old->deleteLater();
    }
    auto* socket = new UsbmuxSocket(this);
    d->usbmuxSocket = socket;
    d->usbmuxReader.reset();
    connect(socket, &UsbmuxSocket::connected, this, &MobileManager::onUsbmuxConnected);
    connect(socket, &UsbmuxSocket::disconnected, this, &MobileManager::onUsbmuxDisconnected);
    connect(socket, &QIODevice::readyRead, this, &MobileManager::onUsbmuxReadyRead);
    connect(socket, &UsbmuxSocket::errorOccurred, this, [this, socket] {
        qWarning().noquote() << "[mobile usbmux]" << socket->errorString();
        setUsbmuxStatus(Error);
    });
    // Running comes first: a local socket may report a missing service within the call.
    setUsbmuxStatus(Running);
    d->usbmuxServing = usbmuxEndpoint();
    socket->connectToService(d->usbmuxServing);
}

void MobileManager::stopUsbmux()
{
    if (UsbmuxSocket* socket = d->usbmuxSocket) {
        socket->disconnect(this);
        onUsbmuxDisconnected();
        socket->close();
        socket->deleteLater();
        d->usbmuxSocket = nullptr;
    }
    if (QTimer* idle = d->usbmuxIdleTimer)
        idle->stop();
    setUsbmuxStatus(NotRun);
}

void MobileManager::setUsbmuxEndpoint(const UsbmuxEndpoint& endpoint)
{
    d->usbmuxEndpoint = endpoint;
}

UsbmuxEndpoint MobileManager::usbmuxEndpoint() const
{
    return d->usbmuxEndpoint ? *d->usbmuxEndpoint : UsbmuxEndpoint::fromEnvironment();
}

void MobileManager::onUsbmuxConnected()
{
    qDebug() << "Mobile usbmux start";
    if (QTimer* idle = d->usbmuxIdleTimer)
        idle->start();
    UsbmuxSocket* socket = d->usbmuxSocket;
    if (!socket)
        return;
    try {
        static const QByteArray listen = Mobile::usbmuxFrame(
            Mobile::UsbmuxHeader::plistType,
            Mobile::plistToBytes(QVariantHash{{QStringLiteral("MessageType"), QStringLiteral("Listen")}}));
        socket->write(listen);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[mobile usbmux]" << e.what();
        socket->close();
    }
}

void MobileManager::onUsbmuxDisconnected()
{
    qDebug() << "Mobile usbmux stop";
    if (QTimer* idle = d->usbmuxIdleTimer)
        idle->stop();
    const QList<QPointer<UsbmuxMobileConnection>> connections = d->usbmuxConnections.values();
    for (const QPointer<UsbmuxMobileConnection>& connection : connections)
        if (connection)
            connection->deleteLater();
}

void MobileManager::onUsbmuxReadyRead()
{
    UsbmuxSocket* socket = d->usbmuxSocket;
    if (!socket)
        return;
    const bool followed = d->usbmuxReader.read(*socket, [this](const Mobile::UsbmuxHeader& header, const QByteArray& payload) {
        if (header.type == Mobile::UsbmuxHeader::plistType)
            handleUsbmuxMessage(Mobile::plistFromBytes(payload));
        else
            qWarning().noquote() << "[mobile usbmux] unknown message type:" << header.length << header.version
                                 << header.type << header.tag << Mobile::UsbmuxFrameReader::describePayload(payload);
    });
    if (!followed && d->usbmuxSocket == socket)
        socket->close();
}

void MobileManager::handleUsbmuxMessage(const QVariantHash& message)
{
    const QString type = message.value(QStringLiteral("MessageType")).toString();
    const auto deviceId = [&] { return message.value(QStringLiteral("DeviceID"), QVariant(-1)).toInt(); };
    if (type == QLatin1String("Result")) {
        if (message.value(QStringLiteral("Number"), QVariant(-1)).toInt() != 0) {
            qWarning().noquote().nospace() << "[mobile usbmux] failed to listen: " << message;
            if (UsbmuxSocket* socket = d->usbmuxSocket)
                socket->close();
        } else {
            qDebug() << "start listening";
        }
    } else if (type == QLatin1String("Attached")) {
        addUsbmuxDevice(message);
    } else if (type == QLatin1String("Detached")) {
        const int id = deviceId();
        if (UsbmuxMobileConnection* connection = d->usbmuxConnections.value(id))
            connection->deleteLater();
        qDebug() << "device detached:" << id;
    } else if (type == QLatin1String("Paired")) {
        qDebug() << "device paired:" << deviceId();
    } else {
        qWarning().noquote().nospace() << "[mobile usbmux] unknown message type: " << message;
    }
}

void MobileManager::addUsbmuxDevice(const QVariantHash& message)
{
    const QVariantHash properties = message.value(QStringLiteral("Properties")).toHash();
    UsbmuxDevice device;
    device.deviceId = message.value(QStringLiteral("DeviceID"), QVariant(-1)).toInt();
    device.locationId = properties.value(QStringLiteral("LocationID")).toInt();
    device.productId = properties.value(QStringLiteral("ProductID")).toInt();
    device.serialNumber = properties.value(QStringLiteral("SerialNumber")).toString();
    device.connectionType = properties.value(QStringLiteral("ConnectionType")).toString();

    // A device reported again replaces its connection; the earlier one must not live on
    // beside it, still trying to reach the same phone.
    if (UsbmuxMobileConnection* earlier = d->usbmuxConnections.value(device.deviceId))
        earlier->deleteLater();

    UsbmuxTimings timings;
    timings.connectTimeoutMs = d->timings.usbConnectTimeoutMs;
    timings.retryMs = d->timings.usbRetryMs;
    timings.pollMs = d->timings.usbPollMs;
    timings.stallMs = d->timings.usbStallMs;
    auto* connection = new UsbmuxMobileConnection(this, timings);
    connection->setDevice(device);
    connection->setEndpoint(d->usbmuxServing);
    bindConnection(connection);
    d->usbmuxConnections.insert(device.deviceId, connection);
    const qint32 id = device.deviceId;
    connect(connection, &QObject::destroyed, this, [this, id] {
        auto it = d->usbmuxConnections.find(id);
        if (it != d->usbmuxConnections.end() && it.value().isNull())
            d->usbmuxConnections.erase(it);
    });
    connect(connection, &UsbmuxMobileConnection::opened, this, [this, connection] { onUsbmuxOpened(connection); });
    connect(connection, &UsbmuxMobileConnection::closed, this, [this, connection] { onUsbmuxClosed(connection); });
    qDebug() << "device attached:" << id;
    connection->connectToDevice();
}

void MobileManager::onUsbmuxOpened(MobileConnection* connection)
{
    if (QTimer* idle = d->usbmuxIdleTimer)
        idle->stop();
    d->active.append(connection);
    emit deviceChanged();
    if (d->usbmuxStatus != Received)
        setUsbmuxStatus(Received);
}

void MobileManager::onUsbmuxClosed(MobileConnection* connection)
{
    d->active.removeOne(QPointer<MobileConnection>(connection));
    emit deviceChanged();
    if (d->usbmuxStatus != Received)
        return;
    for (const QPointer<UsbmuxMobileConnection>& c : std::as_const(d->usbmuxConnections))
        if (c && c.data() != connection && c->isOpen())
            return;
    setUsbmuxStatus(Missing);
}

MobileManager::Status MobileManager::usbmuxStatus() const
{
    return d->usbmuxStatus;
}

bool MobileManager::isUsbmuxRunning() const
{
    return d->usbmuxStatus != NotRun;
}

QList<MobileManager::Device> MobileManager::devices() const
{
    QList<Device> list;
    for (const QPointer<MobileConnection>& connection : d->active)
        if (connection)
            list.append(Device{connection->kind(), connection->address(), connection->name()});
    return list;
}

bool MobileManager::requestCalibration(const QString& address)
{
    const QList<QPointer<MobileConnection>> connections = d->active;
    for (const QPointer<MobileConnection>& connection : connections) {
        if (!connection || connection->address() != address)
            continue;
        const int major = connection->majorVersion();
        const int minor = connection->minorVersion();
        if (major < 1 || (major == 1 && minor < 1))
            return false;
        qInfo() << "Request calibration to mobile";
        connection->sendCameraReset();
        return true;
    }
    return false;
}

void MobileManager::sendModel(const QString& address, const ModelTransferRequest& request)
{
    if (request.data.isEmpty()) {
        emit modelSendFailed(address, request.modelPath, QStringLiteral("Model data is empty"));
        return;
    }
    const QList<QPointer<MobileConnection>> connections = d->active;
    for (const QPointer<MobileConnection>& connection : connections) {
        if (!connection || connection->address() != address)
            continue;
        const int major = connection->majorVersion();
        const int minor = connection->minorVersion();
        if (major < 1 || (major == 1 && minor < 2)) {
            emit modelSendFailed(address, request.modelPath, QStringLiteral("Unsupported version"));
            return;
        }
        qInfo().noquote() << "Send model to mobile:" << address << "name:" << request.name;
        try {
            connection->sendModelData(request);
        } catch (const std::exception& e) {
            emit modelSendFailed(address, request.modelPath, QString::fromUtf8(e.what()));
        }
        return;
    }
    emit modelSendFailed(address, request.modelPath, QStringLiteral("Connection not found"));
}

void MobileManager::bindConnection(MobileConnection* connection)
{
    if (!connection)
        return;
    QPointer<MobileConnection> c = connection;
    connect(connection, &MobileConnection::nameChanged, this, [this] { emit deviceChanged(); });
    connect(connection, &MobileConnection::blendShapesReceived, this, [this, c](const BlendShapeWeights& weights) {
        const Framework::SourceParameters values = blendShapeValues(weights);
        if (!c)
            return;
        const QString address = c->address();
        emit paramsChanged(address, c->uuid(), values);
        if (c)
            MobileReceiveSource::receiveParameters(address, c->name(), values);
    });
    connect(connection, &MobileConnection::parametersReceived, this, [this, c](const CalculatedParameters& values) {
        const Framework::SourceParameters set = calculatedValues(values);
        if (!c)
            return;
        const QString address = c->address();
        emit paramsChanged(address, c->uuid(), set);
        if (c)
            MobileReceiveSource::receiveParameters(address, c->name(), set);
    });
    connect(connection, &MobileConnection::faceFoundReceived, this, [this, c](bool found) {
        if (!c)
            return;
        Framework::SourceParameters values;
        values.insert(QStringLiteral("FaceFound"), found ? 1.0f : 0.0f);
        const QString address = c->address();
        emit paramsChanged(address, QString(), values);
        if (c)
            MobileReceiveSource::receiveParameters(address, c->name(), values);
    });
    connect(connection, &MobileConnection::pushed, this, [this, c](const QStringList& keys) {
        if (c)
            onKeysPushed(c, keys);
    });
    connect(connection, &MobileConnection::released, this, [this, c](const QStringList& keys) {
        if (c)
            onKeysReleased(c, keys);
    });
    connect(connection, &MobileConnection::modelSendCompleted, this, [this, c](const QString& modelPath) {
        if (c)
            emit modelSendCompleted(c->address(), modelPath);
    });
    connect(connection, &MobileConnection::modelSendFailed, this,
            [this, c](const QString& modelPath, const QString& error) {
                if (c)
                    emit modelSendFailed(c->address(), modelPath, error);
            });
    connect(connection, &MobileConnection::clicked, this, [this, c](const QStringList& keys) {
        if (c)
            onKeysClicked(c, keys);
    });
}

void MobileManager::addActiveConnection(MobileConnection* connection)
{
    if (!connection)
        return;
    d->active.append(connection);
    connect(connection, &QObject::destroyed, this, [this] {
        d->active.removeAll(QPointer<MobileConnection>());
        emit deviceChanged();
    });
    emit deviceChanged();
}

namespace {

// Each text on its own, in the native text format (which also takes the untranslated names):
// an invalid one is skipped with a warning, a multi-key sequence gives its first combination.
template <typename Forward>
void forEachKey(const QStringList& keys, const char* line, Forward forward)
{
    qDebug() << line << keys;
    for (const QString& text : keys) {
        const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::NativeText);
        if (sequence.isEmpty()) {
            qWarning() << "Invalid hotkey received from mobile:" << text;
            continue;
        }
        forward(sequence[0]);
    }
}

} // namespace

void MobileManager::onKeysPushed(MobileConnection* connection, const QStringList& keys)
{
    if (!connection)
        return;
    const QString address = connection->address();
    forEachKey(keys, "mobile key pressed:", [&](QKeyCombination key) {
        auto held = d->heldKeys.find(connection);
        if (held == d->heldKeys.end()) {
            // Nothing pairs a release with its press: a phone that goes while a button is held
            // would leave the hotkey held for good. The entry stays until the connection goes.
            held = d->heldKeys.insert(connection, {address, {}});
            connect(connection, &QObject::destroyed, this, [this](QObject* gone) {
                const Impl::HeldKeys left = d->heldKeys.take(gone);
                for (const QKeyCombination k : left.keys)
                    MobileReceiveSource::receiveKeyReleased(left.address, k);
            });
        }
        if (!held->keys.contains(key))
            held->keys.append(key);
        MobileReceiveSource::receiveKeyPressed(address, key);
    });
}

void MobileManager::onKeysReleased(MobileConnection* connection, const QStringList& keys)
{
    if (!connection)
        return;
    const QString address = connection->address();
    forEachKey(keys, "mobile key released:", [&](QKeyCombination key) {
        const auto held = d->heldKeys.find(connection);
        if (held != d->heldKeys.end())
            held->keys.removeAll(key);
        MobileReceiveSource::receiveKeyReleased(address, key);
    });
}

void MobileManager::onKeysClicked(MobileConnection* connection, const QStringList& keys)
{
    if (!connection)
        return;
    const QString address = connection->address();
    forEachKey(keys, "mobile key clicked:", [&](QKeyCombination key) { MobileReceiveSource::receiveKeyClicked(address, key); });
}

void MobileManager::setBeaconTarget(const QHostAddress& address, quint16 port)
{
    d->beaconAddress = address;
    d->beaconPort = port;
}

QHostAddress MobileManager::beaconAddress() const
{
    return d->beaconAddress;
}

quint16 MobileManager::beaconTargetPort() const
{
    return d->beaconPort;
}

void MobileManager::setBindAddress(const QHostAddress& address)
{
    d->bindAddress = address;
}

void MobileManager::setPeerFilter(std::function<bool(const QHostAddress&)> filter)
{
    if (filter)
        d->peerFilter = std::move(filter);
    d->outsiders.clear();
}

} // namespace Vexalo::Orvena::Viza
