#include "tracking/mobile/MobileReceiveSource.h"

#include <QList>
#include <QPointer>

namespace Vexalo::Orvena::Viza {

namespace {
// Every live source, in construction order (GUI thread only).
QList<QPointer<MobileReceiveSource>>& registry()
{
    static QList<QPointer<MobileReceiveSource>> sources;
    return sources;
}
} // namespace

struct MobileReceiveSource::Impl
{
    bool waiting = false;
    QString deviceId;
    Framework::SourceParameters raw;
    Framework::SourceParameters adjusted;
};

MobileReceiveSource::MobileReceiveSource(VizaCore* core, QObject* parent)
    : AbstractTrackingSource(parent)
    , d(std::make_unique<Impl>())
{
    Q_UNUSED(core);
    registry().append(this);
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

Framework::SourceParameters MobileReceiveSource::parameters() const
{
    return d->adjusted;
}

void MobileReceiveSource::receiveParameters(const QString& address, const QString& name,
                                            const Framework::SourceParameters& values)
{
    Q_UNUSED(name); // keys the phone's calibration, which comes with the adjusters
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
        // Only the phone the user chose drives the source.
        if (address.isEmpty() || source->d->deviceId != address)
            continue;
        source->d->raw.merge(values);
        source->d->adjusted.merge(values);
        emit source->parametersChanged(source->d->adjusted);
    }
}

namespace {
template <typename Signal>
void forwardKey(const QString& address, QKeyCombination key, Signal signal)
{
    const QList<QPointer<MobileReceiveSource>> sources = registry();
    for (const QPointer<MobileReceiveSource>& source : sources) {
        if (source && !address.isEmpty() && source->deviceId() == address)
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
