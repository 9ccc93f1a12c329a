#pragma once
#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

#include "tracking/mobile/MobileManager.h"
#include "tracking/mobile/ModelTransferRequest.h"

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The phone links as the screens see them: the Wi-Fi server (port, beacon, status) and the
// USB client (phones, status), starting and stopping each, and sending a registered model to
// a phone. Every flag is derived from the manager's status of that link; nothing is cached.
class MobileSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList ipAddressList READ ipAddressList CONSTANT FINAL)
    Q_PROPERTY(int port READ port WRITE setPort NOTIFY portChanged FINAL)
    Q_PROPERTY(bool beaconEnabled READ isBeaconEnabled WRITE setBeaconEnabled NOTIFY beaconEnabledChanged FINAL)
    Q_PROPERTY(bool wifiRunning READ isWifiRunning WRITE setWifiRunning NOTIFY serverRunningChanged FINAL)
    Q_PROPERTY(bool wifiDisconnected READ isWifiDisconnected NOTIFY mobileDisconnectedChanged FINAL)
    Q_PROPERTY(bool wifiWaiting READ isWifiWaiting NOTIFY mobileWaitingChanged FINAL)
    Q_PROPERTY(bool wifiConnected READ isWifiConnected NOTIFY mobileConnectedChanged FINAL)
    Q_PROPERTY(bool wifiMissing READ isWifiMissing NOTIFY mobileMissingChanged FINAL)
    Q_PROPERTY(bool wifiUndetected READ isWifiUndetected NOTIFY mobileUndetectedChanged FINAL)
    Q_PROPERTY(QStringList usbNameList READ usbNameList NOTIFY mobileNameListChanged FINAL)
    Q_PROPERTY(bool usbRunning READ isUsbRunning WRITE setUsbRunning NOTIFY clientRunningChanged FINAL)
    Q_PROPERTY(bool usbDisconnected READ isUsbDisconnected NOTIFY usbDisconnectedChanged FINAL)
    Q_PROPERTY(bool usbWaiting READ isUsbWaiting NOTIFY usbWaitingChanged FINAL)
    Q_PROPERTY(bool usbConnected READ isUsbConnected NOTIFY usbConnectedChanged FINAL)
    Q_PROPERTY(bool usbMissing READ isUsbMissing NOTIFY usbMissingChanged FINAL)
    Q_PROPERTY(bool usbUndetected READ isUsbUndetected NOTIFY usbUndetectedChanged FINAL)
    Q_PROPERTY(bool usbError READ isUsbError NOTIFY usbErrorChanged FINAL)

public:
    // The phone-side port the USB link connects to.
    static constexpr int usbPhonePort = 54321;

    // Where a packed model goes: the manager's transfer, unless a test replaces it.
    using ModelSender = std::function<void(const QString& address, const ModelTransferRequest& request)>;

    explicit MobileSettings(VizaCore* core, QObject* parent = nullptr);
    ~MobileSettings() override;

    VizaCore* liveCore() const;

    // This machine's private-use IPv4 addresses, which a phone on the same network can reach.
    QStringList ipAddressList() const;
    int port() const;
    // Refused while the server runs; the views are then told to read the unchanged port again.
    void setPort(int port);
    bool isBeaconEnabled() const;
    void setBeaconEnabled(bool enabled);

    bool isWifiRunning() const;
    // Starting also puts the current model's face source on a phone in waiting, so the model
    // follows the first phone that sends values.
    void setWifiRunning(bool running);
    bool isWifiDisconnected() const;
    bool isWifiWaiting() const;
    bool isWifiConnected() const;
    bool isWifiMissing() const;
    bool isWifiUndetected() const;

    // The names of the USB phones in the manager's order; a phone without a name gives "".
    QStringList usbNameList() const;
    bool isUsbRunning() const;
    void setUsbRunning(bool running);
    bool isUsbDisconnected() const;
    bool isUsbWaiting() const;
    bool isUsbConnected() const;
    bool isUsbMissing() const;
    bool isUsbUndetected() const;
    bool isUsbError() const;

    // Packs the registered model at the URL and hands it to the phone at that index of the
    // manager's device list. When an address is given, the phone at the index must still have
    // it: the list can change between a view showing it and the click. True once handed over;
    // the transfer's own outcome comes later from the manager.
    Q_INVOKABLE bool sendModel(int mobileIndex, const QString& modelUrl, const QString& address = QString());

    void setModelSender(ModelSender sender);

signals:
    void portChanged();
    void beaconEnabledChanged();
    void serverRunningChanged();
    void mobileDisconnectedChanged();
    void mobileWaitingChanged();
    void mobileConnectedChanged();
    void mobileMissingChanged();
    void mobileUndetectedChanged();
    void mobileNameListChanged();
    void clientRunningChanged();
    void usbDisconnectedChanged();
    void usbWaitingChanged();
    void usbConnectedChanged();
    void usbMissingChanged();
    void usbUndetectedChanged();
    void usbErrorChanged();

private:
    void onUdpStatusChanged(MobileManager::Status status);
    void onUsbmuxStatusChanged(MobileManager::Status status);
    void putCurrentModelInWaiting();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml
