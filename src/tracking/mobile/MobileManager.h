#pragma once
#include <memory>

#include <QList>
#include <QObject>
#include <QString>

#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Viza {

// The phone tracking server: a UDP side (with an optional discovery beacon) and a USB side.
// The transports are switched and reported here; this build opens no socket and no device.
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

    enum class Connection
    {
        Wifi = 0,
        Usb = 1,
    };

    // One phone the server knows: how it is connected, its id and the name it gave (may be empty).
    struct Device
    {
        Connection connection = Connection::Wifi;
        QString id;
        QString name;

        bool operator==(const Device&) const = default;
    };

    explicit MobileManager(QObject* parent = nullptr);
    ~MobileManager() override;

    // Refused (false) while the UDP side runs.
    bool setUdpPort(int port);
    int udpPort() const;

    void startUdp();
    void stopUdp();
    bool isUdpRunning() const;
    Status udpStatus() const;

    void startUsbmux();
    void stopUsbmux();
    bool isUsbmuxRunning() const;
    Status usbmuxStatus() const;

    void setUdpBeaconEnabled(bool on);
    bool isUdpBeaconEnabled() const;

    // The phones known over Wi-Fi and USB, in the order they were first heard.
    QList<Device> devices() const;
    // What the transports report: a phone heard (new or changed) or gone.
    void updateDevice(const Device& device);
    void removeDevice(const QString& id);
    // Asks the phone to reset its own tracking; false when no connection of that id can take
    // the request (this build's transports take none).
    bool requestCameraReset(const QString& id);

signals:
    void udpPortChanged(int port);
    void udpStatusChanged(Vexalo::Orvena::Viza::MobileManager::Status status);
    void usbmuxStatusChanged(Vexalo::Orvena::Viza::MobileManager::Status status);
    void udpBeaconEnabledChanged(bool on);
    void deviceChanged();
    // A phone delivered a set of face values.
    void paramsChanged(const QString& address, const QString& uuid,
                       const Vexalo::Orvena::Framework::SourceParameters& params);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
