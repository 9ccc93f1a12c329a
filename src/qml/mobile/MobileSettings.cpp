#include "qml/mobile/MobileSettings.h"

#include <exception>

#include <QDebug>
#include <QFileInfo>
#include <QMetaEnum>
#include <QPointer>
#include <QUrl>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/LocalAddresses.h"
#include "core/settings/Settings.h"
#include "framework/files/ModelFileFunctions.h"
#include "qml/mobile/MobileStatusFlags.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

const char* statusKey(MobileManager::Status status)
{
    const char* key = QMetaEnum::fromType<MobileManager::Status>().valueToKey(status);
    return key ? key : "?";
}

} // namespace

struct MobileSettings::Impl
{
    QPointer<VizaCore> core;
    ModelSender sender;

    MobileManager* manager() const
    {
        VizaCore* live = core;
        return live ? live->mobileManager() : nullptr;
    }
    MobileStatusFlags wifi() const
    {
        MobileManager* m = manager();
        return mobileStatusFlags(m ? m->udpStatus() : MobileManager::NotRun);
    }
    MobileStatusFlags usb() const
    {
        MobileManager* m = manager();
        return mobileStatusFlags(m ? m->usbmuxStatus() : MobileManager::NotRun);
    }
};

MobileSettings::MobileSettings(VizaCore* core, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    setObjectName(QStringLiteral("Mobile Settings"));
    d->core = core;
    MobileManager* manager = d->manager();
    if (!manager)
        return;
    connect(manager, &MobileManager::udpPortChanged, this, &MobileSettings::portChanged);
    connect(manager, &MobileManager::udpBeaconEnabledChanged, this, &MobileSettings::beaconEnabledChanged);
    connect(manager, &MobileManager::udpStatusChanged, this, &MobileSettings::onUdpStatusChanged);
    connect(manager, &MobileManager::usbmuxStatusChanged, this, &MobileSettings::onUsbmuxStatusChanged);
    connect(manager, &MobileManager::deviceChanged, this, &MobileSettings::mobileNameListChanged);
}

MobileSettings::~MobileSettings() = default;

VizaCore* MobileSettings::liveCore() const
{
    return d->core;
}

QStringList MobileSettings::ipAddressList() const
{
    return localIpv4Addresses(false);
}

int MobileSettings::port() const
{
    MobileManager* manager = d->manager();
    return manager ? manager->udpPort() : 0;
}

void MobileSettings::setPort(int port)
{
    MobileManager* manager = d->manager();
    if (!manager || !manager->setUdpPort(port))
        emit portChanged();
}

bool MobileSettings::isBeaconEnabled() const
{
    MobileManager* manager = d->manager();
    return manager && manager->isUdpBeaconEnabled();
}

void MobileSettings::setBeaconEnabled(bool enabled)
{
    if (MobileManager* manager = d->manager())
        manager->setUdpBeaconEnabled(enabled);
}

bool MobileSettings::isWifiRunning() const { return d->wifi().running; }
bool MobileSettings::isWifiDisconnected() const { return d->wifi().disconnected; }
bool MobileSettings::isWifiWaiting() const { return d->wifi().waiting; }
bool MobileSettings::isWifiConnected() const { return d->wifi().connected; }
bool MobileSettings::isWifiMissing() const { return d->wifi().missing; }
bool MobileSettings::isWifiUndetected() const { return d->wifi().undetected; }
bool MobileSettings::isUsbRunning() const { return d->usb().running; }
bool MobileSettings::isUsbDisconnected() const { return d->usb().disconnected; }
bool MobileSettings::isUsbWaiting() const { return d->usb().waiting; }
bool MobileSettings::isUsbConnected() const { return d->usb().connected; }
bool MobileSettings::isUsbMissing() const { return d->usb().missing; }
bool MobileSettings::isUsbUndetected() const { return d->usb().undetected; }
bool MobileSettings::isUsbError() const { return d->usb().error; }

void MobileSettings::setWifiRunning(bool running)
{
    MobileManager* manager = d->manager();
    if (!manager || running == isWifiRunning())
        return;
    if (running) {
        if (manager->udpStatus() != MobileManager::NotRun)
            return;
        manager->startUdp();
        qInfo() << "Start mobile server" << manager->udpPort();
        putCurrentModelInWaiting();
    } else {
        if (manager->udpStatus() == MobileManager::NotRun)
            return;
        manager->stopUdp();
        qInfo() << "Stop mobile server";
    }
}

void MobileSettings::setUsbRunning(bool running)
{
    MobileManager* manager = d->manager();
    if (!manager || running == isUsbRunning())
        return;
    if (running) {
        if (manager->usbmuxStatus() != MobileManager::NotRun)
            return;
        manager->startUsbmux();
        qInfo() << "Start usb client" << usbPhonePort;
        putCurrentModelInWaiting();
    } else {
        if (manager->usbmuxStatus() == MobileManager::NotRun)
            return;
        manager->stopUsbmux();
        qInfo() << "Stop usb client";
    }
}

void MobileSettings::putCurrentModelInWaiting()
{
    VizaCore* core = d->core;
    Scene* scene = core ? core->currentScene() : nullptr;
    if (!scene) {
        qWarning() << "Failed to setup mobile mode. Current scene is null.";
        return;
    }
    if (Model* model = scene->currentModel())
        model->setMobileWaiting();
}

QStringList MobileSettings::usbNameList() const
{
    QStringList names;
    if (MobileManager* manager = d->manager())
        for (const MobileManager::Device& device : manager->devices())
            if (device.kind == 1)
                names.append(device.name);
    return names;
}

void MobileSettings::onUdpStatusChanged(MobileManager::Status status)
{
    qDebug() << "LAN tracking status changed:" << status;
    if (status == MobileManager::NoReceiving) {
        qWarning() << "Time out error.";
        qDebug().noquote() << QStringLiteral(" hint: 以下を確認してください。") +
                                  QStringLiteral(" * IPアドレス、ポート番号が一致している") +
                                  QStringLiteral(" * 同じネットワーク(ルーター）に所属している") +
                                  QStringLiteral(" * セキュリティソフトにはじかれていない");
    }
    emit mobileDisconnectedChanged();
    emit mobileWaitingChanged();
    emit mobileConnectedChanged();
    emit mobileMissingChanged();
    emit mobileUndetectedChanged();
    emit serverRunningChanged();
}

void MobileSettings::onUsbmuxStatusChanged(MobileManager::Status status)
{
    qInfo().noquote() << "USB tracking status changed:" << statusKey(status);
    if (status == MobileManager::NoReceiving)
        qWarning() << "Time out error.";
    emit usbDisconnectedChanged();
    emit usbWaitingChanged();
    emit usbConnectedChanged();
    emit usbMissingChanged();
    emit usbUndetectedChanged();
    emit usbErrorChanged();
    emit clientRunningChanged();
}

bool MobileSettings::sendModel(int mobileIndex, const QString& modelUrl, const QString& address)
{
    try {
        MobileManager* manager = d->manager();
        const QList<MobileManager::Device> devices = manager ? manager->devices() : QList<MobileManager::Device>{};
        // A phone that left between the view and the click shifts the list; the address keeps
        // the model from going to the phone that took its place.
        if (mobileIndex < 0 || mobileIndex >= devices.size() ||
            (!address.isEmpty() && devices.at(mobileIndex).address != address)) {
            qWarning() << "Invalid mobile index:" << mobileIndex;
            return false;
        }
        const QString target = devices.at(mobileIndex).address;
        const QUrl url(modelUrl);
        const QString path = url.isLocalFile() ? url.toLocalFile() : modelUrl;
        VizaCore* core = d->core;
        Settings* settings = core ? core->settings() : nullptr;
        const int index = settings ? settings->modelIndex(path, ModelKind::Ordinary) : -1;
        if (index < 0) {
            qWarning() << "Model is not registered in the application:" << modelUrl;
            return false;
        }
        const QString name = settings->modelName(index, ModelKind::Ordinary);
        const QFileInfo file(path);
        if (path.isEmpty() || !file.exists()) {
            qWarning() << "Model file does not exist:" << modelUrl;
            return false;
        }
        QByteArray data;
        try {
            data = Framework::collectModelZip(file);
        } catch (const std::exception& e) {
            qWarning() << "Failed to create zip from model:" << modelUrl << e.what();
            return false;
        }
        if (data.isEmpty()) {
            qWarning() << "zip data is empty for model:" << modelUrl;
            return false;
        }
        // The phone manager sends it unless a test put its own sender in place.
        if (d->sender)
            d->sender(target, ModelTransferRequest{name, path, data});
        else
            manager->sendModel(target, ModelTransferRequest{name, path, data});
        return true;
    } catch (const std::exception& e) {
        qWarning() << "[MobileSettings::sendModel]" << e.what();
    } catch (...) {
        qWarning() << "[MobileSettings::sendModel] unknown error";
    }
    return false;
}

void MobileSettings::setModelSender(ModelSender sender)
{
    d->sender = std::move(sender);
}

} // namespace Vexalo::Orvena::Viza::Qml
