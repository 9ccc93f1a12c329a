#include "tracking/mobile/MobileManagerBinding.h"

#include <QPointer>

#include "core/settings/Settings.h"
#include "tracking/mobile/MobileManager.h"

namespace Vexalo::Orvena::Viza {

void bindMobileManagerToSettings(MobileManager* mobile, Settings* settings)
{
    if (!mobile || !settings)
        return;
    QPointer<MobileManager> m = mobile;
    QPointer<Settings> s = settings;

    QObject::connect(settings, &Settings::portChanged, mobile, [m, s](int port) {
        if (m && s && !m->setUdpPort(port))
            s->setPort(m->requestedUdpPort());
    });
    QObject::connect(settings, &Settings::wifiMobileEnabledChanged, mobile, [m](bool on) {
        if (m && on != m->isUdpRunning())
            on ? m->startUdp() : m->stopUdp();
    });
    QObject::connect(settings, &Settings::usbMobileEnabledChanged, mobile, [m](bool on) {
        if (m && on != m->isUsbmuxRunning())
            on ? m->startUsbmux() : m->stopUsbmux();
    });
    QObject::connect(settings, &Settings::wifiMobileBeaconEnabledChanged, mobile, &MobileManager::setUdpBeaconEnabled);
    // The settings keep the asked-for port; one the system chose for this run is only shown.
    QObject::connect(mobile, &MobileManager::udpPortChanged, settings, [m, s](int) {
        if (m && s)
            s->setPort(m->requestedUdpPort());
    });
    QObject::connect(mobile, &MobileManager::udpStatusChanged, settings, [m, s](MobileManager::Status) {
        if (m && s)
            s->setWifiMobileEnabled(m->isUdpRunning());
    });
    QObject::connect(mobile, &MobileManager::usbmuxStatusChanged, settings, [m, s](MobileManager::Status) {
        if (m && s)
            s->setUsbMobileEnabled(m->isUsbmuxRunning());
    });
    QObject::connect(mobile, &MobileManager::udpBeaconEnabledChanged, settings,
                     &Settings::setWifiMobileBeaconEnabled);

    if (!mobile->setUdpPort(settings->port()))
        settings->setPort(mobile->requestedUdpPort());
    if (settings->wifiMobileEnabled())
        mobile->startUdp();
    if (settings->usbMobileEnabled())
        mobile->startUsbmux();
    mobile->setUdpBeaconEnabled(settings->wifiMobileBeaconEnabled());
}

} // namespace Vexalo::Orvena::Viza
