#include "tracking/mobile/MobileManager.h"

namespace Vexalo::Orvena::Viza {

struct MobileManager::Impl
{
    int port = 54321;
    Status udpStatus = NotRun;
    Status usbmuxStatus = NotRun;
    bool beacon = false;
    QList<MobileManager::Device> devices;
};

MobileManager::MobileManager(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
}

MobileManager::~MobileManager() = default;

bool MobileManager::setUdpPort(int port)
{
    if (isUdpRunning())
        return false;
    if (d->port != port) {
        d->port = port;
        emit udpPortChanged(port);
    }
    return true;
}

int MobileManager::udpPort() const
{
    return d->port;
}

void MobileManager::startUdp()
{
    if (isUdpRunning())
        return;
    d->udpStatus = Running;
    emit udpStatusChanged(d->udpStatus);
}

void MobileManager::stopUdp()
{
    if (!isUdpRunning())
        return;
    d->udpStatus = NotRun;
    emit udpStatusChanged(d->udpStatus);
}

bool MobileManager::isUdpRunning() const
{
    return d->udpStatus != NotRun && d->udpStatus != Error;
}

MobileManager::Status MobileManager::udpStatus() const
{
    return d->udpStatus;
}

void MobileManager::startUsbmux()
{
    if (isUsbmuxRunning())
        return;
    d->usbmuxStatus = Running;
    emit usbmuxStatusChanged(d->usbmuxStatus);
}

void MobileManager::stopUsbmux()
{
    if (!isUsbmuxRunning())
        return;
    d->usbmuxStatus = NotRun;
    emit usbmuxStatusChanged(d->usbmuxStatus);
}

bool MobileManager::isUsbmuxRunning() const
{
    return d->usbmuxStatus != NotRun && d->usbmuxStatus != Error;
}

MobileManager::Status MobileManager::usbmuxStatus() const
{
    return d->usbmuxStatus;
}

void MobileManager::setUdpBeaconEnabled(bool on)
{
    if (d->beacon == on)
        return;
    d->beacon = on;
    emit udpBeaconEnabledChanged(on);
}

bool MobileManager::isUdpBeaconEnabled() const
{
    return d->beacon;
}

QList<MobileManager::Device> MobileManager::devices() const
{
    return d->devices;
}

void MobileManager::updateDevice(const Device& device)
{
    for (Device& known : d->devices) {
        if (known.id != device.id)
            continue;
        if (known == device)
            return;
        known = device;
        emit deviceChanged();
        return;
    }
    d->devices.append(device);
    emit deviceChanged();
}

void MobileManager::removeDevice(const QString& id)
{
    if (d->devices.removeIf([&id](const Device& device) { return device.id == id; }) > 0)
        emit deviceChanged();
}

bool MobileManager::requestCameraReset(const QString&)
{
    return false;
}

} // namespace Vexalo::Orvena::Viza
