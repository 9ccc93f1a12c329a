#pragma once
#include <memory>

#include "tracking/mobile/MobileConnection.h"
#include "tracking/mobile/UsbmuxSocket.h"

namespace Vexalo::Orvena::Viza {

// What the multiplexer service tells about one attached device.
struct UsbmuxDevice
{
    qint32 deviceId = 0;
    qint32 locationId = 0;
    qint32 productId = 0;
    QString serialNumber;
    QString connectionType;
};

// How a USB phone is reached: the wait for the tunnel's answer, the pause before another try
// when the service cannot be reached at all, and the polling period. Tests shorten them.
struct UsbmuxTimings
{
    int connectTimeoutMs = 500;
    int retryMs = 1000;
    int pollMs = 16;
    // How long requests may wait unread before the tunnel counts as lost.
    int stallMs = 5000;
};

// A phone on a USB cable. While its device stays attached it keeps trying to open a tunnel to
// the phone app through the multiplexer service, and while the tunnel is open it asks the app
// for its data every poll.
class UsbmuxMobileConnection : public MobileConnection
{
    Q_OBJECT
public:
    // The port the phone app listens on, as the service expects it: 54321 in network byte
    // order read as a little-endian number.
    static constexpr int portNumber = 12756;

    explicit UsbmuxMobileConnection(QObject* parent = nullptr, const UsbmuxTimings& timings = {});
    ~UsbmuxMobileConnection() override;

    void setDevice(const UsbmuxDevice& device);
    UsbmuxDevice device() const;
    void setEndpoint(const UsbmuxEndpoint& endpoint);

    // Starts one attempt with a new socket; the earlier socket, if any, goes.
    void connectToDevice();
    bool isOpen() const;

    int kind() const override;
    QString address() const override;
    void sendCameraReset() override;
    // Completed once the whole frame has left for the service; failed when the tunnel goes
    // first.
    void sendModelData(const Vexalo::Orvena::Viza::ModelTransferRequest& request) override;

    // One poll: the eleven Request frames, made once and written in one go (the stream to the
    // service carries them one after another either way). Runs every 16 ms while the tunnel is
    // open; nothing without a socket, nor while earlier bytes wait to go out. Bytes that wait
    // longer than the stall time end the tunnel as lost.
    void sendRequests();
    static const QByteArray& requestFrames();
    // What the tunnel holds that has not gone out yet (for tests).
    qint64 bytesWaiting() const;

signals:
    void opened();
    void closed();

private:
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onError();
    void onBytesWritten(qint64 bytes);
    void sendConnect();
    void handleFrame(quint32 type, const QByteArray& payload);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
