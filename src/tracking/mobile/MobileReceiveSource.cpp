#include "tracking/mobile/MobileReceiveSource.h"

#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QPointer>
#include <limits>

#include "core/settings/Settings.h"
#include "tracking/SourceAdjuster.h"
#include "tracking/mobile/MobileFaceValues.h"

namespace Vexalo::Orvena::Viza {

namespace {

const QString trackingName = QStringLiteral("mobile");

// Every live source, in construction order (GUI thread only).
QList<QPointer<MobileReceiveSource>>& registry()
{
    static QList<QPointer<MobileReceiveSource>> sources;
    return sources;
}

// The calibration of each phone name heard, and the settings it is read from (GUI thread only).
struct PhoneAdjusters
{
    struct Slot
    {
        Framework::SourceAdjuster adjuster;
        quint64 used = 0;
    };

    QHash<QString, Slot> table;
    quint64 clock = 0;
    QPointer<QObject> core;
    QPointer<Settings> settings;

    static void store(Framework::SourceAdjuster& adjuster, const Adjuster::Parameter& parameter)
    {
        adjuster.entries.insert(parameter.id, {parameter.defaultValue, parameter.lowerScale, parameter.upperScale});
    }

    // The name's calibration, read from the settings at its first sight (or when it comes back
    // after being dropped for newer names).
    const Framework::SourceAdjuster& lookUp(const QString& name)
    {
        auto it = table.find(name);
        if (it == table.end()) {
            if (table.size() >= MobileReceiveSource::maxPhoneAdjusters)
                dropLeastRecent();
            it = table.insert(name, Slot{});
            Settings* source = core ? settings.data() : nullptr;
            if (source) {
                for (const Adjuster::Parameter& parameter : source->adjusterParameters(trackingName, name))
                    store(it->adjuster, parameter);
            }
        }
        it->used = ++clock;
        return it->adjuster;
    }

    void dropLeastRecent()
    {
        auto oldest = table.end();
        quint64 least = std::numeric_limits<quint64>::max();
        for (auto it = table.begin(); it != table.end(); ++it) {
            if (it->used < least) {
                least = it->used;
                oldest = it;
            }
        }
        if (oldest != table.end())
            table.erase(oldest);
    }
};

PhoneAdjusters& phoneAdjusters()
{
    static PhoneAdjusters adjusters;
    return adjusters;
}

} // namespace

struct MobileReceiveSource::Impl
{
    bool waiting = false;
    QString deviceId;
    Framework::SourceParameters raw;
    Framework::SourceParameters relative;
    Framework::SourceParameters adjusted;
    // The adjusted values held by the phone's layout, for the models' buffers.
    Framework::SourceRow adjustedRow{phoneValuesLayout()};
};

MobileReceiveSource::MobileReceiveSource(QObject* parent, Unbound)
    : AbstractTrackingSource(parent)
    , d(std::make_unique<Impl>())
{
    registry().append(this);
}

MobileReceiveSource::MobileReceiveSource(Settings* settings, QObject* parent)
    : MobileReceiveSource(parent, Unbound{})
{
    bindSettings(nullptr, settings);
}

MobileReceiveSource::MobileReceiveSource(std::nullptr_t, QObject* parent)
    : MobileReceiveSource(parent, Unbound{})
{
}

MobileReceiveSource::~MobileReceiveSource()
{
    QList<QPointer<MobileReceiveSource>>& sources = registry();
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (sources[i].data() == this) {
            sources.removeAt(i);
            break;
        }
    }
    sources.removeAll(QPointer<MobileReceiveSource>());
}

void MobileReceiveSource::bindSettings(QObject* core, Settings* settings)
{
    PhoneAdjusters& adjusters = phoneAdjusters();
    if (adjusters.core)
        return;
    adjusters.core = core ? core : settings;
    adjusters.settings = settings;
    // The names heard so far hold what other settings, or none, said of them.
    adjusters.table.clear();
    if (!settings)
        return;
    // Only names already heard follow a change; the others read it at their first value set.
    QObject::connect(settings, &Settings::adjusterParameterChanged, settings,
                     [settings](const QString& tracking, const QString& device, const Adjuster::Parameter& parameter) {
                         PhoneAdjusters& current = phoneAdjusters();
                         if (tracking != trackingName || current.settings != settings)
                             return;
                         const auto it = current.table.find(device);
                         if (it != current.table.end())
                             PhoneAdjusters::store(it->adjuster, parameter);
                     });
}

AbstractTrackingSource::Type MobileReceiveSource::type() const
{
    return MobileNetwork;
}

void MobileReceiveSource::setDeviceId(const QString& address)
{
    d->waiting = false;
    d->deviceId = address;
}

void MobileReceiveSource::setWaiting(bool waiting)
{
    d->waiting = waiting;
    d->deviceId.clear();
}

bool MobileReceiveSource::isWaiting() const
{
    return d->waiting;
}

QString MobileReceiveSource::deviceId() const
{
    return d->deviceId;
}

Framework::SourceParameters MobileReceiveSource::rawParameters() const
{
    return d->raw;
}

Framework::SourceParameters MobileReceiveSource::relativeParameters() const
{
    return d->relative;
}

Framework::SourceParameters MobileReceiveSource::parameters() const
{
    return d->adjusted;
}

void MobileReceiveSource::receiveParameters(const QString& address, const QString& name,
                                            const Framework::SourceParameters& values)
{
    // A copy (its table is shared, not copied): a slot may change the calibrations during the walk.
    const Framework::SourceAdjuster adjuster = phoneAdjusters().lookUp(name);
    // Made once, and only when a source follows the phone.
    Framework::SourceParameters relative;
    Framework::SourceParameters adjusted;
    bool made = false;

    // A snapshot: slots may create or destroy sources while the walk runs.
    const QList<QPointer<MobileReceiveSource>> sources = registry();
    for (const QPointer<MobileReceiveSource>& source : sources) {
        if (!source)
            continue;
        if (source->d->waiting) {
            source->setDeviceId(address);
            emit source->connected();
            if (!source)
                continue;
        }
        if (address.isEmpty() || source->d->deviceId != address)
            continue;
        if (!made) {
            relative = adjuster.adjustRelative(values);
            adjusted = adjuster.adjust(values);
            made = true;
        }
        Impl& state = *source->d;
        state.raw.merge(values);
        state.relative.merge(relative);
        state.adjusted.merge(adjusted);
        const Framework::SourceLayout& layout = *phoneValuesLayout();
        for (auto it = adjusted.data().cbegin(); it != adjusted.data().cend(); ++it) {
            if (const qsizetype column = layout.columnOf(it.key()); column >= 0)
                state.adjustedRow.set(column, it.value());
        }
        emit source->rowChanged(state.adjustedRow);
        if (source && source->isSignalConnected(QMetaMethod::fromSignal(&AbstractTrackingSource::parametersChanged)))
            emit source->parametersChanged(state.adjusted);
    }
}

namespace {
template <typename Signal>
void forwardKey(const QString& address, QKeyCombination key, Signal signal)
{
    // Waiting sources have no address yet, so they hear no keys.
    if (address.isEmpty())
        return;
    const QList<QPointer<MobileReceiveSource>> sources = registry();
    for (const QPointer<MobileReceiveSource>& source : sources) {
        if (source && source->deviceId() == address)
            emit(source.data()->*signal)(key);
    }
}
} // namespace

void MobileReceiveSource::receiveKeyPressed(const QString& address, QKeyCombination key)
{
    forwardKey(address, key, &MobileReceiveSource::keyPressed);
}

void MobileReceiveSource::receiveKeyReleased(const QString& address, QKeyCombination key)
{
    forwardKey(address, key, &MobileReceiveSource::keyReleased);
}

void MobileReceiveSource::receiveKeyClicked(const QString& address, QKeyCombination key)
{
    forwardKey(address, key, &MobileReceiveSource::keyClicked);
}

} // namespace Vexalo::Orvena::Viza
