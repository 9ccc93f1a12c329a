#include "online/collaboration/CollaborationReceiveSource.h"

#include <QHash>

#include "core/model/Model.h"
#include "core/scene/Item.h"

namespace Vexalo::Orvena::Viza {

namespace {
QHash<int, CollaborationReceiveSource*>& registry()
{
    static QHash<int, CollaborationReceiveSource*> sources;
    return sources;
}
} // namespace

struct CollaborationReceiveSource::Impl
{
    QPointer<Model> owner;
    int userNo = -1;
    bool enabled = true;
    QList<QPointer<Item>> items;
};

CollaborationReceiveSource::CollaborationReceiveSource(Model* owner, int userNo, QObject* parent)
    : CollaborationReceivePort(parent)
    , d(std::make_unique<Impl>())
{
    d->owner = owner;
    d->userNo = userNo;
    registry().insert(userNo, this);
}

CollaborationReceiveSource::~CollaborationReceiveSource()
{
    if (registry().value(d->userNo) == this)
        registry().remove(d->userNo);
    emit requestRemoveCollaborationItems(d->userNo, d->items);
}

AbstractTrackingSource::Type CollaborationReceiveSource::type() const
{
    return CollaborationNetwork;
}

int CollaborationReceiveSource::userNo() const
{
    return d->userNo;
}

bool CollaborationReceiveSource::isEnabled() const
{
    return d->enabled;
}

void CollaborationReceiveSource::setEnabled(bool enabled)
{
    if (enabled == d->enabled)
        return;
    d->enabled = enabled;
    emit enabledChanged(enabled);
}

void CollaborationReceiveSource::setItems(const QList<QPointer<Item>>& items)
{
    d->items = items;
}

void CollaborationReceiveSource::receive(int userNo, const Framework::SourceParameters& values, qint64 ticks)
{
    CollaborationReceiveSource* source = registry().value(userNo);
    Model* owner = source ? source->d->owner.data() : nullptr;
    if (!owner)
        return;
    owner->pushSourceValues(QStringLiteral("Collaboration%1").arg(userNo), values, {ticks, 1.0f, std::nullopt});
    emit source->parametersChanged(values);
}

CollaborationReceiveSource* CollaborationReceiveSource::find(int userNo)
{
    return registry().value(userNo);
}

void CollaborationReceiveSource::dispatchFrameData(int, const Photon::FrameData&, bool)
{
    // The frame codec that turns a frame into the source's values is not in this build yet, so
    // frames stop here.
}

void CollaborationReceiveSource::disableUser(int userNo)
{
    if (CollaborationReceiveSource* source = find(userNo))
        source->setEnabled(false);
}

void CollaborationReceiveSource::disableAll()
{
    // Disabling can make a model drop its source, so the registry is read first.
    QList<QPointer<CollaborationReceiveSource>> sources;
    for (CollaborationReceiveSource* source : std::as_const(registry()))
        sources.append(source);
    for (const QPointer<CollaborationReceiveSource>& source : std::as_const(sources)) {
        if (source)
            source->setEnabled(false);
    }
}

CollaborationReceivePort* createCollaborationReceiveSource(Model* owner, int userNo)
{
    return new CollaborationReceiveSource(owner, userNo, owner);
}

} // namespace Vexalo::Orvena::Viza
