#include "tracking/mobile/UsbmuxMobileConnection.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <exception>

#include "tracking/mobile/OscMessage.h"
#include "tracking/mobile/UsbmuxFrameReader.h"
#include "tracking/mobile/UsbmuxPlist.h"

namespace Vexalo::Orvena::Viza {

namespace {

QByteArray phoneFrame(const Mobile::OscMessage& message)
{
    return Mobile::usbmuxFrame(Mobile::UsbmuxHeader::phoneType, message.toBytes());
}

QByteArray makeRequestFrames()
{
    static const char* const requested[] = {
        "UserName",
        "ARKit/Camera",
        "ARKit/FaceTracking/Pose",
        "ARKit/FaceTracking/BlendShapeLocations",
        "ARKit/FaceTracking/CalculatedParameters",
        "ARKit/FaceTracking/FaceFound",
        "Actions/Pushed",
        "Actions/Released",
        "Actions/Clicked",
        "Actions/Checked",
        "Actions/ValueChanged",
    };
    QByteArray frames;
    for (const char* tail : requested) {
        Mobile::OscMessage message;
        message.address = QStringLiteral("/Vexalo/Orvena/VIZA/Tracker/Request");
        message.arguments = {QVariant(QStringLiteral("/Vexalo/Orvena/VIZA/Tracker/") + QLatin1String(tail))};
        frames += phoneFrame(message);
    }
    return frames;
}

} // namespace

struct UsbmuxMobileConnection::Impl
{
    UsbmuxTimings timings;
    UsbmuxEndpoint endpoint = UsbmuxEndpoint::fromEnvironment();
    UsbmuxDevice device;
    QString addressText;
    bool opened = false;
    bool destroying = false;
    QPointer<UsbmuxSocket> socket;
    QTimer* connectTimeout = nullptr;
    QTimer* requestTimer = nullptr;
    QTimer* retryTimer = nullptr;
    Mobile::UsbmuxFrameReader reader;

    // Models written to the current socket and not yet gone out whole: the count of bytes
    // written when each frame's last byte was handed over.
    struct PendingModel
    {
        qint64 end = 0;
        QString modelPath;
    };
    std::deque<PendingModel> pendingModels;
    qint64 bytesHandedOver = 0;
    qint64 bytesGone = 0;
    // Since when written bytes have waited without any of them going out.
    QElapsedTimer waiting;

    qint64 write(const QByteArray& bytes)
    {
        UsbmuxSocket* s = socket;
        if (!s)
            return -1;
        const qint64 written = s->write(bytes);
        if (written > 0)
            bytesHandedOver += written;
        return written;
    }
};

UsbmuxMobileConnection::UsbmuxMobileConnection(QObject* parent, const UsbmuxTimings& timings)
    : MobileConnection(parent)
    , d(std::make_unique<Impl>())
{
    d->timings = timings;
    d->connectTimeout = new QTimer(this);
    d->connectTimeout->setSingleShot(true);
    d->connectTimeout->setInterval(timings.connectTimeoutMs);
    connect(d->connectTimeout, &QTimer::timeout, this, [this] {
        if (UsbmuxSocket* socket = d->socket)
            socket->close();
    });
    d->requestTimer = new QTimer(this);
    d->requestTimer->setInterval(timings.pollMs);
    d->requestTimer->setTimerType(Qt::PreciseTimer);
    connect(d->requestTimer, &QTimer::timeout, this, &UsbmuxMobileConnection::sendRequests);
    d->retryTimer = new QTimer(this);
    d->retryTimer->setSingleShot(true);
    d->retryTimer->setInterval(timings.retryMs);
    connect(d->retryTimer, &QTimer::timeout, this, &UsbmuxMobileConnection::connectToDevice);
}

UsbmuxMobileConnection::~UsbmuxMobileConnection()
{
    // Closing the tunnel here reports its end (closed, and any model still on its way) but
    // must not start another attempt.
    d->destroying = true;
    d->retryTimer->stop();
    d->connectTimeout->stop();
    if (UsbmuxSocket* socket = d->socket) {
        if (socket->isConnected())
            socket->close();
        socket->disconnect(this);
    }
    if (d->opened || !d->pendingModels.empty())
        onDisconnected();
}

void UsbmuxMobileConnection::setDevice(const UsbmuxDevice& device)
{
    d->device = device;
    d->addressText = device.connectionType + QString::number(device.deviceId);
}

UsbmuxDevice UsbmuxMobileConnection::device() const
{
    return d->device;
}

void UsbmuxMobileConnection::setEndpoint(const UsbmuxEndpoint& endpoint)
{
    d->endpoint = endpoint;
}

void UsbmuxMobileConnection::connectToDevice()
{
    if (d->destroying)
        return;
    d->retryTimer->stop();
    d->connectTimeout->stop();
    if (UsbmuxSocket* old = d->socket) {
        old->disconnect(this);
        old->deleteLater();
    }
    auto* socket = new UsbmuxSocket(this);
    d->socket = socket;
    d->reader.reset();
    d->pendingModels.clear();
    d->bytesHandedOver = 0;
    d->bytesGone = 0;
    d->waiting.invalidate();
    connect(socket, &UsbmuxSocket::connected, this, &UsbmuxMobileConnection::onConnected);
    connect(socket, &UsbmuxSocket::disconnected, this, &UsbmuxMobileConnection::onDisconnected);
    connect(socket, &QIODevice::readyRead, this, &UsbmuxMobileConnection::onReadyRead);
    connect(socket, &QIODevice::bytesWritten, this, &UsbmuxMobileConnection::onBytesWritten);
    connect(socket, &UsbmuxSocket::errorOccurred, this, &UsbmuxMobileConnection::onError);
    socket->connectToService(d->endpoint);
}

bool UsbmuxMobileConnection::isOpen() const
{
    return d->opened;
}

int UsbmuxMobileConnection::kind() const
{
    return 1;
}

QString UsbmuxMobileConnection::address() const
{
    return d->addressText;
}

void UsbmuxMobileConnection::onConnected()
{
    sendConnect();
    d->connectTimeout->start();
}

void UsbmuxMobileConnection::sendConnect()
{
    try {
        const QVariantHash message{{QStringLiteral("MessageType"), QStringLiteral("Connect")},
                                   {QStringLiteral("DeviceID"), QVariant(d->device.deviceId)},
                                   {QStringLiteral("PortNumber"), QVariant(portNumber)}};
        d->write(Mobile::usbmuxFrame(Mobile::UsbmuxHeader::plistType, Mobile::plistToBytes(message)));
    } catch (const std::exception& e) {
        qWarning().noquote() << "[mobile usbmux]" << e.what();
    }
}

void UsbmuxMobileConnection::onReadyRead()
{
    UsbmuxSocket* socket = d->socket;
    if (!socket)
        return;
    const bool followed = d->reader.read(*socket, [this](const Mobile::UsbmuxHeader& header, const QByteArray& payload) {
        if (header.type == Mobile::UsbmuxHeader::plistType) {
            const QVariantHash message = Mobile::plistFromBytes(payload);
            const QString type = message.value(QStringLiteral("MessageType")).toString();
            if (type == QLatin1String("Result")) {
                const QVariant number = message.value(QStringLiteral("Number"), QVariant(-1));
                if (number.toInt() == 0) {
                    qDebug() << "connected";
                    d->connectTimeout->stop();
                    if (!d->opened) {
                        d->opened = true;
                        emit opened();
                    }
                    d->requestTimer->start();
                }
            } else {
                qWarning().noquote().nospace() << "[mobile usbmux] unknown message type: " << message;
            }
        } else if (header.type == Mobile::UsbmuxHeader::phoneType) {
            handleMessage(QByteArrayView(payload));
        } else {
            qWarning().noquote() << "[mobile usbmux] unknown message type:" << header.length << header.version
                                 << header.type << header.tag << Mobile::UsbmuxFrameReader::describePayload(payload);
        }
    });
    // A length the stream cannot be followed past ends this attempt like any other close.
    if (!followed && d->socket == socket)
        socket->close();
}

void UsbmuxMobileConnection::onDisconnected()
{
    d->requestTimer->stop();
    d->connectTimeout->stop();
    // Models whose bytes had not all gone out did not reach the phone.
    std::deque<Impl::PendingModel> lost;
    lost.swap(d->pendingModels);
    if (d->opened) {
        d->opened = false;
        emit closed();
    }
    for (const Impl::PendingModel& model : lost)
        emit modelSendFailed(model.modelPath, QStringLiteral("Failed to write data via usbmux"));
    if (!d->destroying)
        connectToDevice();
}

void UsbmuxMobileConnection::onError()
{
    // A socket that never reached the service ends without a disconnect: try again after a
    // pause for as long as the device stays attached.
    UsbmuxSocket* socket = d->socket;
    if (socket && !socket->isConnected() && !d->destroying && !d->retryTimer->isActive()
        && !d->connectTimeout->isActive() && !d->opened)
        d->retryTimer->start();
}

void UsbmuxMobileConnection::onBytesWritten(qint64 bytes)
{
    d->waiting.invalidate();
    d->bytesGone += bytes;
    while (!d->pendingModels.empty() && d->pendingModels.front().end <= d->bytesGone) {
        const QString modelPath = d->pendingModels.front().modelPath;
        d->pendingModels.pop_front();
        emit modelSendCompleted(modelPath);
    }
}

void UsbmuxMobileConnection::sendRequests()
{
    UsbmuxSocket* socket = d->socket;
    if (!socket)
        return;
    // A phone app that reads nothing (a locked phone keeps its cable) is sent nothing more to
    // pile up behind what still waits; a tunnel that takes nothing for a while is lost.
    if (socket->bytesToWrite() > 0) {
        if (!d->waiting.isValid()) {
            d->waiting.start();
        } else if (d->waiting.hasExpired(d->timings.stallMs)) {
            qWarning().noquote() << "[mobile usbmux] the phone read nothing for" << d->timings.stallMs
                                 << "ms; the tunnel is closed:" << d->addressText;
            socket->disconnect(this);
            socket->abort();
            onDisconnected();
        }
        return;
    }
    d->waiting.invalidate();
    d->write(requestFrames());
}

qint64 UsbmuxMobileConnection::bytesWaiting() const
{
    const UsbmuxSocket* socket = d->socket;
    return socket ? socket->bytesToWrite() : 0;
}

const QByteArray& UsbmuxMobileConnection::requestFrames()
{
    static const QByteArray frames = makeRequestFrames();
    return frames;
}

void UsbmuxMobileConnection::sendCameraReset()
{
    if (!d->socket)
        return;
    static const QByteArray frame = [] {
        Mobile::OscMessage message;
        message.address = QStringLiteral("/Vexalo/Orvena/VIZA/Tracker/CameraReset");
        return phoneFrame(message);
    }();
    d->write(frame);
}

void UsbmuxMobileConnection::sendModelData(const ModelTransferRequest& request)
{
    if (!d->socket) {
        emit modelSendFailed(request.modelPath, QStringLiteral("Socket not available"));
        return;
    }
    QByteArray frame;
    try {
        Mobile::OscMessage message;
        message.address = QStringLiteral("/Vexalo/Orvena/VIZA/Tracker/ModelTransfer/Data");
        message.arguments = {QVariant(request.name), QVariant(QFileInfo(request.modelPath).baseName()),
                             QVariant(request.data)};
        frame = phoneFrame(message);
    } catch (const std::exception& e) {
        emit modelSendFailed(request.modelPath, QString::fromUtf8(e.what()));
        return;
    }
    if (d->write(frame) < 0) {
        emit modelSendFailed(request.modelPath, QStringLiteral("Failed to write data via usbmux"));
        return;
    }
    d->pendingModels.push_back({d->bytesHandedOver, request.modelPath});
    // Everything may have gone out within the write already.
    onBytesWritten(0);
}

} // namespace Vexalo::Orvena::Viza
