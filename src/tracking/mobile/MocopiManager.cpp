#include "tracking/mobile/MocopiManager.h"

#include <QDebug>
#include <QPointer>

#include "core/settings/Settings.h"
#include "tracking/SourceAttributes.h"
#include "tracking/mobile/mocopi/Device.h"
#include "tracking/mobile/mocopi/Receiver.h"

namespace Vexalo::Orvena::Viza {

struct MocopiManager::Impl
{
    QPointer<Settings> settings;
    QPointer<Mocopi::Receiver> receiver;
};

MocopiManager::MocopiManager(Settings* settings, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->settings = settings;
    static const bool registered = (registerAttributes(), true);
    Q_UNUSED(registered);
    d->receiver = new Mocopi::Receiver(this);

    if (settings) {
        connect(settings, &Settings::mocopiPortChanged, this, &MocopiManager::portChanged);
        connect(settings, &Settings::mocopiEnabledChanged, this, &MocopiManager::setListening);
        connect(this, &MocopiManager::listeningChanged, settings, &Settings::setMocopiEnabled);
    }
    connect(d->receiver, &Mocopi::Receiver::runningChanged, this, &MocopiManager::listeningChanged);
    connect(d->receiver, &Mocopi::Receiver::deviceAdded, this, [this](Mocopi::Device* device) {
        const QString address = device->address().toString();
        connect(device, &Mocopi::Device::frameDataReceived, this, [this, device, address] {
            emit received(address, computeParameters(device->bones()));
        });
        emit devicesChanged();
    });
    connect(d->receiver, &Mocopi::Receiver::devicesCleared, this, &MocopiManager::devicesChanged);
}

MocopiManager::~MocopiManager() = default;

bool MocopiManager::isListening() const
{
    const Mocopi::Receiver* receiver = d->receiver;
    return d->settings && receiver && receiver->isRunning();
}

void MocopiManager::setListening(bool on)
{
    Mocopi::Receiver* receiver = d->receiver;
    if (!d->settings || !receiver || on == isListening())
        return;
    if (!on) {
        receiver->stop();
        return;
    }
    // A port read from the settings file may lie outside what a UDP port can be; it must not
    // be cut to 16 bits and bind some other port.
    const int wanted = port();
    if (wanted < 1 || wanted > 65535) {
        qWarning() << "Failed to start MocopiReceiver";
        return;
    }
    receiver->start(quint16(wanted));
}

int MocopiManager::port() const
{
    const Settings* settings = d->settings;
    return settings ? settings->mocopiPort() : 0;
}

void MocopiManager::setPort(int port)
{
    if (Settings* settings = d->settings)
        settings->setMocopiPort(port);
}

QStringList MocopiManager::devices() const
{
    QStringList addresses;
    if (const Mocopi::Receiver* receiver = d->receiver) {
        for (const Mocopi::Device* device : receiver->devices())
            addresses.append(device->address().toString());
    }
    return addresses;
}

void MocopiManager::registerAttributes()
{
    struct Row
    {
        QStringList ids;
        const char* group;
        float max;
        float min;
        bool exempt;
    };
    const Row rows[] = {
        {{"RollRelative"}, "Face", 30, -30, false},
        {{"HipSway"}, "Body", 10, -10, false},
        {{"TorsoAngleX", "TorsoAngleY", "TorsoAngleZ"}, "Body", 30, -30, false},
        {{"BodyPositionX", "BodyPositionY", "BodyPositionZ"}, "Body", 1, -1, false},
        {{"UpperArmLeftAngleY"}, "ArmLeft", 90, -90, false},
        {{"UpperArmLeftAngleZ", "UpperArmLeftAngleZRelative", "LowerArmLeftAngleX"}, "ArmLeft", 180, -180, true},
        {{"LowerArmLeftAngleY"}, "ArmLeft", 90, -90, false},
        {{"LowerArmLeftAngleZ", "LowerArmLeftAngleZRelative"}, "ArmLeft", 180, -180, true},
        {{"ElbowLeftAngle"}, "ArmLeft", 180, 0, false},
        {{"ElbowLeftPositionX", "ElbowLeftPositionY", "ElbowLeftPositionZ"}, "ArmLeft", 1, -1, false},
        {{"UpperArmRightAngleY"}, "ArmRight", 90, -90, false},
        {{"UpperArmRightAngleZ", "UpperArmRightAngleZRelative", "LowerArmRightAngleX"}, "ArmRight", 180, -180, true},
        {{"LowerArmRightAngleY"}, "ArmRight", 90, -90, false},
        {{"LowerArmRightAngleZ", "LowerArmRightAngleZRelative"}, "ArmRight", 180, -180, true},
        {{"ElbowRightAngle"}, "ArmRight", 180, 0, false},
        {{"ElbowRightPositionX", "ElbowRightPositionY", "ElbowRightPositionZ"}, "ArmRight", 1, -1, false},
        {{"UpperLegLeftAngleY", "UpperLegLeftAngleZ", "LowerLegLeftAngleX", "LowerLegLeftAngleY",
          "LowerLegLeftAngleZ", "LowerLegLeftAngleZRelative"},
         "LegLeft", 30, -30, false},
        {{"KneeLeftAngle"}, "LegLeft", 180, 0, false},
        {{"KneeLeftPositionX", "KneeLeftPositionY", "KneeLeftPositionZ"}, "LegLeft", 1, -1, false},
        {{"UpperLegRightAngleY", "UpperLegRightAngleZ", "LowerLegRightAngleX", "LowerLegRightAngleY",
          "LowerLegRightAngleZ", "LowerLegRightAngleZRelative"},
         "LegRight", 30, -30, false},
        {{"KneeRightAngle"}, "LegRight", 180, 0, false},
        {{"KneeRightPositionX", "KneeRightPositionY", "KneeRightPositionZ"}, "LegRight", 1, -1, false},
        {{"FootLeftPositionX", "FootLeftPositionY", "FootLeftPositionZ"}, "FootLeft", 1, -1, false},
        {{"FootRightPositionX", "FootRightPositionY", "FootRightPositionZ"}, "FootRight", 1, -1, false},
    };
    const QString category = QStringLiteral("mocopi");
    for (const Row& row : rows) {
        for (const QString& id : row.ids)
            Framework::SourceAttributes::append(
                {id, category, QString::fromLatin1(row.group), row.max, row.min, 0.0f, row.exempt});
    }
}

} // namespace Vexalo::Orvena::Viza
