#include "tracking/mobile/UdpMobileConnection.h"

#include <QPointer>
#include <QTimer>
#include <QUdpSocket>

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
};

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
}

UdpMobileConnection::~UdpMobileConnection() = default;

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

void UdpMobileConnection::sendModelData(const ModelTransferRequest&)
{
    // Sending a model to a phone over the network comes with the transfer server.
}

} // namespace Vexalo::Orvena::Viza
