#include "tracking/mobile/UsbmuxSocket.h"

#include <QLocalSocket>
#include <QPointer>
#include <QTcpSocket>
#include <QDebug>

namespace Vexalo::Orvena::Viza {

QString UsbmuxEndpoint::toString() const
{
    return isLocal() ? QStringLiteral("UNIX:") + path : host.toString() + QLatin1Char(':') + QString::number(port);
}

std::optional<UsbmuxEndpoint> UsbmuxEndpoint::fromText(const QString& text)
{
    if (text.startsWith(QLatin1String("UNIX:"))) {
        UsbmuxEndpoint endpoint;
        endpoint.path = text.mid(5);
        if (endpoint.path.isEmpty())
            return std::nullopt;
        return endpoint;
    }
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    QString hostText = text.left(colon);
    if (hostText.startsWith(QLatin1Char('[')) && hostText.endsWith(QLatin1Char(']')))
        hostText = hostText.mid(1, hostText.size() - 2);
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    const QHostAddress host(hostText == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : hostText);
    if (!ok || port < 1 || port > 65535 || host.isNull())
        return std::nullopt;
    return tcp(host, quint16(port));
}

UsbmuxEndpoint UsbmuxEndpoint::fromEnvironment()
{
    const QString text = qEnvironmentVariable(environmentVariable);
    if (text.isEmpty())
        return {};
    if (const std::optional<UsbmuxEndpoint> endpoint = fromText(text))
        return *endpoint;
    qWarning().noquote() << "[mobile usbmux] ignored" << environmentVariable << "=" << text
                         << "(UNIX:<path> or <host>:<port> expected)";
    return {};
}

UsbmuxEndpoint UsbmuxEndpoint::tcp(const QHostAddress& host, quint16 port)
{
    UsbmuxEndpoint endpoint;
    endpoint.path.clear();
    endpoint.host = host;
    endpoint.port = port;
    return endpoint;
}

struct UsbmuxSocket::Impl
{
    QPointer<QLocalSocket> local;
    QPointer<QTcpSocket> tcp;

    QIODevice* device() const
    {
        if (local)
            return local.data();
        return tcp.data();
    }
};

UsbmuxSocket::UsbmuxSocket(QObject* parent)
    : QIODevice(parent)
    , d(std::make_unique<Impl>())
{
}

UsbmuxSocket::~UsbmuxSocket()
{
    // The inner socket's last signals must not reach a half-destroyed wrapper.
    if (QIODevice* device = d->device())
        device->disconnect(this);
}

void UsbmuxSocket::connectToService(const UsbmuxEndpoint& endpoint)
{
    if (d->device())
        return;
    QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    const auto forward = [this](auto* socket) {
        connect(socket, &std::remove_pointer_t<decltype(socket)>::connected, this, &UsbmuxSocket::connected);
        connect(socket, &std::remove_pointer_t<decltype(socket)>::disconnected, this, &UsbmuxSocket::disconnected);
        connect(socket, &QIODevice::readyRead, this, &QIODevice::readyRead);
        connect(socket, &QIODevice::bytesWritten, this, &QIODevice::bytesWritten);
        connect(socket, &std::remove_pointer_t<decltype(socket)>::errorOccurred, this, [this, socket] {
            setErrorString(socket->errorString());
            emit errorOccurred();
        });
    };
    if (endpoint.isLocal()) {
        auto* socket = new QLocalSocket(this);
        d->local = socket;
        forward(socket);
        socket->connectToServer(endpoint.path, QIODevice::ReadWrite);
    } else {
        auto* socket = new QTcpSocket(this);
        d->tcp = socket;
        forward(socket);
        socket->connectToHost(endpoint.host, endpoint.port, QIODevice::ReadWrite);
    }
}

bool UsbmuxSocket::isConnected() const
{
    if (d->local)
        return d->local->state() == QLocalSocket::ConnectedState;
    if (d->tcp)
        return d->tcp->state() == QAbstractSocket::ConnectedState;
    return false;
}

bool UsbmuxSocket::isSequential() const
{
    return true;
}

qint64 UsbmuxSocket::bytesAvailable() const
{
    QIODevice* device = d->device();
    return (device ? device->bytesAvailable() : 0) + QIODevice::bytesAvailable();
}

qint64 UsbmuxSocket::bytesToWrite() const
{
    QIODevice* device = d->device();
    return device ? device->bytesToWrite() : 0;
}

void UsbmuxSocket::close()
{
    if (QIODevice* device = d->device())
        device->close();
    QIODevice::close();
}

void UsbmuxSocket::abort()
{
    if (d->local)
        d->local->abort();
    else if (d->tcp)
        d->tcp->abort();
    QIODevice::close();
}

qint64 UsbmuxSocket::readData(char* data, qint64 maxSize)
{
    QIODevice* device = d->device();
    return device ? device->read(data, maxSize) : -1;
}

qint64 UsbmuxSocket::writeData(const char* data, qint64 size)
{
    QIODevice* device = d->device();
    if (!device || !device->isOpen())
        return -1;
    return device->write(data, size);
}

} // namespace Vexalo::Orvena::Viza
