#include "tracking/mobile/mocopi/Receiver.h"

#include <stdexcept>

#include <QDebug>
#include <QPointer>
#include <QUdpSocket>

#include "tracking/mobile/DatagramBudget.h"
#include "tracking/mobile/mocopi/Device.h"
#include "tracking/mobile/mocopi/Packet.h"
#include "tracking/mobile/mocopi/SenderCheck.h"

namespace Vexalo::Orvena::Mocopi {

struct Receiver::Impl
{
    QPointer<QUdpSocket> socket;
    QList<Device*> devices;
    QByteArray buffer;
    SenderCheck senders;
    Viza::DatagramWarnings malformed{QStringLiteral("[mocopi]")};
};

Receiver::Receiver(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->socket = new QUdpSocket(this);
    connect(d->socket, &QUdpSocket::readyRead, this, &Receiver::processPendingDatagrams);
}

Receiver::~Receiver()
{
    if (QUdpSocket* socket = d->socket)
        socket->close();
}

bool Receiver::isRunning() const
{
    const QUdpSocket* socket = d->socket;
    return socket && socket->state() == QAbstractSocket::BoundState;
}

bool Receiver::start(quint16 port)
{
    if (isRunning()) {
        qWarning() << "Already started MocopiReceiver";
        return false;
    }
    QUdpSocket* socket = d->socket;
    if (!socket || !socket->bind(port)) {
        qWarning() << "Failed to start MocopiReceiver";
        return false;
    }
    emit runningChanged(isRunning());
    return true;
}

void Receiver::stop()
{
    if (!isRunning()) {
        qWarning() << "Already stopped MocopiReceiver";
        return;
    }
    if (QUdpSocket* socket = d->socket)
        socket->close();
    for (Device* device : std::as_const(d->devices))
        device->deleteLater();
    d->devices.clear();
    d->senders.reset();
    emit runningChanged(isRunning());
    emit devicesCleared();
}

QList<Device*> Receiver::devices() const
{
    return d->devices;
}

Device* Receiver::findDevice(const QHostAddress& address) const
{
    for (Device* device : std::as_const(d->devices)) {
        if (device->address() == address)
            return device;
    }
    return nullptr;
}

void Receiver::processPendingDatagrams()
{
    QHostAddress sender;
    quint16 port = 0;
    // The rest waits for the next turn: each read gives the socket its notice back, so it tells
    // of what is still pending then.
    for (int handled = 0; handled < Viza::maxDatagramsPerTurn; ++handled) {
        QUdpSocket* socket = d->socket;
        if (!socket || !socket->hasPendingDatagrams())
            return;
        const qint64 size = socket->pendingDatagramSize();
        // The buffer keeps its capacity, so a stream of frames reads without allocating.
        d->buffer.resize(qMax<qint64>(size, 0));
        const qint64 read = socket->readDatagram(d->buffer.data(), d->buffer.size(), &sender, &port);
        // An unreadable datagram ends this round rather than being asked for again.
        if (read < 0)
            return;
        processDatagram(QByteArrayView(d->buffer.constData(), read), sender, port);
    }
}

void Receiver::processDatagram(QByteArrayView datagram, const QHostAddress& from, quint16 port)
{
    // One sender is one device whether its packets arrive as IPv4 or as IPv4-mapped IPv6.
    QHostAddress sender = from;
    bool isIpv4 = false;
    const quint32 ipv4 = from.toIPv4Address(&isIpv4);
    if (isIpv4 && from.protocol() != QAbstractSocket::IPv4Protocol)
        sender = QHostAddress(ipv4);
    if (!d->senders.allows(sender))
        return;

    Device* device = findDevice(sender);
    if (device)
        device->setPort(port);
    try {
        const Box body = readPacketBody(datagram);
        if (isSkeletonDefinition(body)) {
            if (!device) {
                if (d->devices.size() >= MaxDevices) {
                    d->senders.refuseExtraSender(sender, int(d->devices.size()));
                    return;
                }
                device = new Device(sender, port, this);
                d->devices.append(device);
                emit deviceAdded(device);
            }
            readSkeleton(body, *device);
        } else if (device) {
            // Frames count only once the sender's skeleton is known.
            readFrame(body, *device);
        }
    } catch (const std::logic_error& e) {
        d->malformed.warn(QString::fromUtf8(e.what()));
    }
}

} // namespace Vexalo::Orvena::Mocopi
