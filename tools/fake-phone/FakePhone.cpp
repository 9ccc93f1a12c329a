#include "fake-phone/FakePhone.h"

#include <QUdpSocket>
#include <exception>

#include "tracking/mobile/OscMessage.h"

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
            try {
                const Mobile::OscMessage message = Mobile::OscMessage::fromBytes(bytes);
                d->received.append(message.address);
                emit messageReceived(message.address, message.arguments);
            } catch (const std::exception&) {
                d->received.append(QStringLiteral("?"));
            }
        }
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

} // namespace Vexalo::Orvena::Tools
