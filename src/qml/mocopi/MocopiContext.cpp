#include "qml/mocopi/MocopiContext.h"

#include <cmath>

#include <QPointer>
#include <QTimer>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/LocalAddresses.h"
#include "core/settings/Settings.h"
#include "tracking/mobile/MocopiManager.h"

namespace Vexalo::Orvena::Viza::Qml {

struct MocopiContext::Impl
{
    QPointer<VizaCore> core;
    // Taken once: the core keeps one manager for its whole life.
    QPointer<MocopiManager> manager;
    QTimer reception;
};

MocopiContext::MocopiContext(VizaCore* core, QObject* parent, int receptionIntervalMs)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->core = core;
    d->manager = core ? core->mocopiManager() : nullptr;
    d->reception.setSingleShot(true);
    d->reception.setInterval(receptionIntervalMs);
    connect(&d->reception, &QTimer::timeout, this, &MocopiContext::receivingChanged);
    if (MocopiManager* manager = d->manager) {
        connect(manager, &MocopiManager::portChanged, this, &MocopiContext::portChanged);
        connect(manager, &MocopiManager::listeningChanged, this, &MocopiContext::listeningChanged);
        connect(manager, &MocopiManager::devicesChanged, this, &MocopiContext::deviceListChanged);
        connect(manager, &MocopiManager::received, this, &MocopiContext::onReceived);
    }
    if (Settings* settings = core ? core->settings() : nullptr)
        connect(settings, &Settings::mocopiWeightChanged, this, &MocopiContext::weightChanged);
}

MocopiContext::~MocopiContext() = default;

VizaCore* MocopiContext::liveCore() const
{
    return d->core;
}

QStringList MocopiContext::ipAddressList() const
{
    return localIpv4Addresses(true);
}

int MocopiContext::port() const
{
    MocopiManager* manager = d->manager;
    return manager ? manager->port() : 0;
}

void MocopiContext::setPort(int port)
{
    if (MocopiManager* manager = d->manager)
        manager->setPort(port);
}

bool MocopiContext::isListening() const
{
    MocopiManager* manager = d->manager;
    return manager && manager->isListening();
}

void MocopiContext::setListening(bool on)
{
    if (MocopiManager* manager = d->manager)
        manager->setListening(on);
    VizaCore* core = d->core;
    if (!on || !core)
        return;
    Scene* scene = core->currentScene();
    if (Model* model = scene ? scene->currentModel() : nullptr)
        model->activateMocopiSource();
}

QStringList MocopiContext::deviceList() const
{
    MocopiManager* manager = d->manager;
    return manager ? manager->devices() : QStringList{};
}

float MocopiContext::weight() const
{
    VizaCore* core = d->core;
    Settings* settings = core ? core->settings() : nullptr;
    return settings ? settings->mocopiWeight() : 1.0f;
}

void MocopiContext::setWeight(float weight)
{
    if (!std::isfinite(weight) || weight <= 0.0f)
        return;
    VizaCore* core = d->core;
    if (Settings* settings = core ? core->settings() : nullptr)
        settings->setMocopiWeight(weight);
}

bool MocopiContext::isReceiving() const
{
    return d->reception.isActive();
}

void MocopiContext::onReceived()
{
    const bool wasReceiving = d->reception.isActive();
    d->reception.start();
    if (!wasReceiving)
        emit receivingChanged();
}

} // namespace Vexalo::Orvena::Viza::Qml
