#pragma once
#include <functional>
#include <memory>

#include <QHostAddress>
#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include "tracking/SourceParameters.h"
#include "tracking/mobile/ModelTransferRequest.h"
#include "tracking/mobile/UsbmuxSocket.h"

namespace Vexalo::Orvena::Viza {

class MobileConnection;

// How long the phone server waits: a Wi-Fi phone's silence before its connection goes, the
// wait for a first phone after binding, and the beacon's period. Tests shorten them.
struct MobileTimings
{
    int livenessMs = 3000;
    int idleMs = 30000;
    int beaconMs = 1000;
    // A USB phone: the wait for the tunnel's answer, the pause before trying again when the
    // service cannot be reached, the polling period, and how long requests may wait unread
    // before the tunnel counts as lost.
    int usbConnectTimeoutMs = 500;
    int usbRetryMs = 1000;
    int usbPollMs = 16;
    int usbStallMs = 5000;
    // A model sent over Wi-Fi: the wait for the phone to fetch it, and the longest time its
    // bytes may stand still on the way.
    int transferTimeoutMs = 30000;
    int transferStallMs = 30000;
};

// The phone tracking server: a UDP side for phones on the local network (with an optional
// discovery beacon) and a USB side. One connection per phone; their face values are re-emitted
// as named tracking values.
class MobileManager : public QObject
{
    Q_OBJECT
public:
    enum Status
    {
        NotRun = 0,
        Running = 1,
        NoReceiving = 2,
        Received = 3,
        Missing = 4,
        Error = 5,
    };
    Q_ENUM(Status)

    // One phone the server knows: 0 Wi-Fi or 1 USB, the address that names it in every signal,
    // and the user name it sent (empty until it sends one).
    struct Device
    {
        int kind = 0;
        QString address;
        QString name;

        bool operator==(const Device&) const = default;
    };

    // Beyond this many live Wi-Fi phones a new sender address is refused.
    static constexpr int maxWifiConnections = 16;
    static constexpr quint16 beaconPort = 22020;

    explicit MobileManager(QObject* parent = nullptr, const MobileTimings& timings = {});
    ~MobileManager() override;

    void startUdp();
    void stopUdp();
    // Refused (false) while the UDP side runs, and for a port outside 1..65535.
    bool setUdpPort(int port);
    // The port in use while running (the system's choice when the asked-for one was taken),
    // otherwise the one asked for.
    int udpPort() const;
    // The port asked for with setUdpPort: what the settings keep, and what the next start tries.
    int requestedUdpPort() const;
    Status udpStatus() const;
    bool isUdpRunning() const;

    void setUdpBeaconEnabled(bool enabled);
    bool isUdpBeaconEnabled() const;

    void startUsbmux();
    void stopUsbmux();
    Status usbmuxStatus() const;
    bool isUsbmuxRunning() const;
    // Where the multiplexer service is reached: the environment's choice (or the system
    // socket) unless set here. Takes effect at the next start.
    void setUsbmuxEndpoint(const UsbmuxEndpoint& endpoint);
    UsbmuxEndpoint usbmuxEndpoint() const;

    // Sends a model to the phone of that address; the outcome arrives as modelSendCompleted or
    // modelSendFailed.
    void sendModel(const QString& address, const Vexalo::Orvena::Viza::ModelTransferRequest& request);

    // The live phones, in the order they were connected.
    QList<Device> devices() const;
    // Asks the phone of that address to reset its face calibration; false when no phone has
    // the address or its app is older than 1.1.
    bool requestCalibration(const QString& address);

    // Wires a new connection's signals into the manager.
    void bindConnection(MobileConnection* connection);
    // Lists a connection among the live phones until it is destroyed.
    void addActiveConnection(MobileConnection* connection);

    // A connection's button list: each text that names keys gives its first key combination to
    // the phone tracking sources that follow the connection's address. Combinations pressed and
    // not released are released when the connection goes.
    void onKeysPushed(MobileConnection* connection, const QStringList& keys);
    void onKeysReleased(MobileConnection* connection, const QStringList& keys);
    void onKeysClicked(MobileConnection* connection, const QStringList& keys);

    // Where the beacon goes (the IPv4 broadcast address on port 22020 unless changed), the
    // address the UDP socket binds (every IPv4 interface unless changed), and which senders may
    // become phones (those on this machine's own networks unless changed).
    void setBeaconTarget(const QHostAddress& address, quint16 port);
    QHostAddress beaconAddress() const;
    quint16 beaconTargetPort() const;
    void setBindAddress(const QHostAddress& address);
    void setPeerFilter(std::function<bool(const QHostAddress&)> filter);

signals:
    void udpPortChanged(int port);
    void udpStatusChanged(Vexalo::Orvena::Viza::MobileManager::Status status);
    void udpBeaconEnabledChanged(bool enabled);
    void usbmuxStatusChanged(Vexalo::Orvena::Viza::MobileManager::Status status);
    void deviceChanged();
    void paramsChanged(const QString& address, const QString& uuid,
                       const Vexalo::Orvena::Framework::SourceParameters& params);
    // Declared for the screens; phone keys reach the phone tracking sources directly.
    void keyPressed(const QString& address, QKeyCombination key);
    void keyReleased(const QString& address, QKeyCombination key);
    void keyClicked(const QString& address, QKeyCombination key);
    void modelSendCompleted(const QString& id, const QString& modelPath);
    void modelSendFailed(const QString& id, const QString& modelPath, const QString& error);

private:
    void onUdpReadyRead();
    void onUdpStateChanged(int state);
    void sendBeacon();
    void setUdpStatus(Status status);
    void setUsbmuxStatus(Status status);
    void onUsbmuxConnected();
    void onUsbmuxDisconnected();
    void onUsbmuxReadyRead();
    void handleUsbmuxMessage(const QVariantHash& message);
    void addUsbmuxDevice(const QVariantHash& message);
    void onUsbmuxOpened(MobileConnection* connection);
    void onUsbmuxClosed(MobileConnection* connection);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
