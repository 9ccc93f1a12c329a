#include "online/collaboration/CollaborationReceiveSource.h"

#include <algorithm>
#include <cmath>

#include <QDebug>
#include <QHash>
#include <QMultiHash>
#include <QSet>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/model/SampleStamp.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "framework/model/Parameter.h"
#include "online/collaboration/CommonDataReceiver.h"
#include "online/collaboration/ReceivedPlacement.h"
#include "online/collaboration/TrackingData.h"
#include "online/collaboration/VexaloData.h"

namespace Vexalo::Orvena::Viza {

using Collaboration::dequantize;
using Collaboration::fromRowMajor;
using Collaboration::VexaloData;

namespace {

// GUI thread only, like the sources and the room layer that drive them.
QMultiHash<int, QPointer<CollaborationReceiveSource>>& receiveSources()
{
    static QMultiHash<int, QPointer<CollaborationReceiveSource>> sources;
    return sources;
}

QHash<int, CommonDataReceiver>& frameReceivers()
{
    static QHash<int, CommonDataReceiver> receivers;
    return receivers;
}

// Participants told of once that a frame of theirs was dropped for a placement that is no finite
// matrix: a participant that sends such frames sends them at its frame rate.
QSet<int>& toldOfPlacement()
{
    static QSet<int> told;
    return told;
}

// A placement of NaN or infinities, of the model or one of its items, would hide the model here
// and poison every placement computed from it after (the lock's correction, the items' offsets).
bool placementsFinite(const VexaloData& state)
{
    const auto finite = [](const std::array<float, 16>& m) {
        return std::all_of(m.cbegin(), m.cend(), [](float v) { return std::isfinite(v); });
    };
    return finite(state.matrix) && std::all_of(state.items.cbegin(), state.items.cend(),
                                               [&](const VexaloData::ItemState& item) { return finite(item.matrix); });
}

void disable(const QList<QPointer<CollaborationReceiveSource>>& sources)
{
    // A model may delete its source when told, so the list is a copy and each entry is tested.
    for (const QPointer<CollaborationReceiveSource>& source : sources) {
        if (source)
            source->setEnabled(false);
    }
}

} // namespace

struct CollaborationReceiveSource::Impl
{
    QPointer<Model> model;
    // The participant's item link ids and the scene items that stand for them.
    QHash<int, QPointer<Item>> items;
    // Link ids a complete state has named. A received item whose files came after the last
    // state naming it (or whose state had not completed by then) was never matched, yet the
    // participant has dropped it when a later state no longer names it.
    QSet<int> namedLinkIds;
    int userNo = -1;
    bool enabled = true;
    Collaboration::ReceivedPlacement placement;
};

CollaborationReceiveSource::CollaborationReceiveSource(Model* model, int userNo, QObject* parent)
    : CollaborationReceivePort(parent),
      d(std::make_unique<Impl>())
{
    d->model = model;
    d->userNo = userNo;
    if (model)
        d->placement.matrix = model->collaborationMatrix();
    receiveSources().insert(userNo, this);
}

CollaborationReceiveSource::~CollaborationReceiveSource()
{
    emit requestRemoveCollaborationItems(d->userNo, d->items.values());
    receiveSources().remove(d->userNo, this);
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

QString CollaborationReceiveSource::sourceKey(int userNo)
{
    return QStringLiteral("Collaboration%1").arg(userNo);
}

CollaborationReceiveSource* CollaborationReceiveSource::find(int userNo)
{
    for (const QPointer<CollaborationReceiveSource>& source : receiveSources().values(userNo)) {
        if (source)
            return source;
    }
    return nullptr;
}

void CollaborationReceiveSource::dispatchFrameData(int userNo, const Photon::FrameData& frame, bool transformLock)
{
    CommonDataReceiver& receiver = frameReceivers()[userNo];
    if (!receiver.apply(frame))
        return;
    const qint64 ticks = ticksFromMilliseconds(frame.time);
    // Most recently registered first; a copy, since a model's reaction may delete sources.
    const QList<QPointer<CollaborationReceiveSource>> sources = receiveSources().values(userNo);
    // The record is copied too: a source's model may end the session, which drops the record.
    const CommonData data = receiver.frame();
    for (const QPointer<CollaborationReceiveSource>& source : sources) {
        if (!source)
            continue;
        switch (data.type) {
        case Collaboration::FrameType::Tracking:
            source->applyTrackingValues(Collaboration::TrackingData::fromCommonData(data), ticks);
            break;
        case Collaboration::FrameType::Model: {
            VexaloData state(data);
            if (!placementsFinite(state)) {
                if (!toldOfPlacement().contains(userNo)) {
                    toldOfPlacement().insert(userNo);
                    qWarning() << "[CollaborationReceiveSource] frames of participant" << userNo
                               << "with a placement that is no finite matrix are dropped";
                }
                return;
            }
            source->updatePlacement(transformLock, fromRowMajor(state.matrix));
            source->applyPlacement(state);
            source->applyModelState(state, ticks);
            break;
        }
        default:
            qWarning() << "Received data Type is None!!";
            break;
        }
    }
}

void CollaborationReceiveSource::disableUser(int userNo)
{
    disable(receiveSources().values(userNo));
    frameReceivers().remove(userNo);
    toldOfPlacement().remove(userNo);
}

void CollaborationReceiveSource::disableAll()
{
    disable(receiveSources().values());
    frameReceivers().clear();
    toldOfPlacement().clear();
}

void CollaborationReceiveSource::applyTrackingValues(const Collaboration::TrackingData& values, qint64 ticks)
{
    Model* model = d->model;
    if (!model)
        return;
    Framework::SourceParameters parameters;
    for (int i = 0; i < Collaboration::TrackingData::count; ++i) {
        const float value = values.value(i);
        // A value the participant had not got is left out, as its own camera would.
        if (!std::isnan(value))
            parameters.insert(values.name(i), value);
    }
    model->pushSourceValues(sourceKey(d->userNo), parameters, {ticks, 1.0f, std::nullopt});
}

void CollaborationReceiveSource::updatePlacement(bool transformLock, const QMatrix4x4& received)
{
    if (Model* model = d->model)
        d->placement.update(transformLock, model->collaborationMatrix(), received);
}

void CollaborationReceiveSource::applyPlacement(VexaloData& state) const
{
    if (d->model)
        d->placement.apply(state);
}

void CollaborationReceiveSource::applyModelState(const VexaloData& state, qint64 ticks)
{
    Model* model = d->model;
    if (!model)
        return;
    // Lengths come from this model: the participant's list may be longer or shorter.
    const int count = model->parameterCount();
    QList<float> parameters(count, 0.0f);
    for (qsizetype i = 0; i < state.parameterValues.size() && i < count; ++i) {
        if (const Framework::Parameter* parameter = model->parameterAt(int(i)))
            parameters[i] = dequantize(state.parameterValues[i], parameter->minimumValue(), parameter->maximumValue());
    }
    model->pushCollaborationParameterValues(parameters, ticks);

    QList<float> opacities;
    opacities.reserve(state.partOpacities.size());
    for (const qint16 step : state.partOpacities)
        opacities.append(dequantize(step, 0.0f, 1.0f));
    model->pushCollaborationPartOpacities(opacities, ticks);
    model->pushCollaborationMatrix(fromRowMajor(state.matrix), ticks);

    auto* scene = qobject_cast<Scene*>(model->scene());
    QList<QPointer<Item>> unmentioned = d->items.values();
    QSet<int> named;
    for (const VexaloData::ItemState& entry : state.items) {
        const int key = entry.id;
        named.insert(key);
        if (!d->items.contains(key) && scene) {
            // Only a search for a link id never matched: an item the user deleted stays gone.
            for (Item* item : scene->items()) {
                if (item->ownerModelId() == ModelId(model->id()) && item->collaborationLinkId() == key) {
                    d->items.insert(key, item);
                    break;
                }
            }
        }
        Item* item = d->items.value(key);
        if (!item)
            continue;
        unmentioned.removeAll(item);
        item->setVisible(entry.flags & VexaloData::Visible);
        item->setMirrorX(entry.flags & VexaloData::MirrorX);
        item->setMirrorY(entry.flags & VexaloData::MirrorY);
        item->pushMatrixSample(fromRowMajor(entry.matrix), ticks);
        if (entry.order != item->order())
            item->setOrder(entry.order);
        const auto ranges = item->parameterRanges();
        const qsizetype n = std::min(ranges.size(), entry.parameterValues.size());
        QList<float> values;
        values.reserve(n);
        for (qsizetype k = 0; k < n; ++k)
            values.append(dequantize(entry.parameterValues[k], std::get<2>(ranges[k]), std::get<1>(ranges[k])));
        item->pushValueSample(values, ticks);
        if (item->isModelItem() && entry.hasPartOpacities) {
            QList<float> itemOpacities;
            itemOpacities.reserve(entry.partOpacities.size());
            for (const qint16 step : entry.partOpacities)
                itemOpacities.append(dequantize(step, 0.0f, 1.0f));
            item->pushPartOpacitySample(itemOpacities, ticks);
        }
    }

    // Unmatched items of this model that this state does not name, though the participant has
    // dropped them before they could be matched: an earlier state named them, or the room
    // announced them before this state's last frame came. A participant names an item in its
    // state before it announces it, and the room keeps a sender's messages in order, so a state
    // completed after the announcement that leaves it out was taken after the participant
    // dropped it. Any other item may still be on its way and stays.
    if (scene) {
        QObject* manager = nullptr;
        if (VizaCore* core = model->vizaCore())
            manager = core->collaborationManagerPort();
        for (Item* item : scene->items()) {
            const std::optional<int> linkId = item->collaborationLinkId();
            if (!linkId || item->ownerModelId() != ModelId(model->id()) || d->items.contains(*linkId) ||
                named.contains(*linkId) || unmentioned.contains(item))
                continue;
            bool announced = false;
            // The manager lies above this library; without one nothing was announced.
            if (manager)
                QMetaObject::invokeMethod(manager, "hasReceivedItem", Qt::DirectConnection,
                                          Q_RETURN_ARG(bool, announced), Q_ARG(int, d->userNo), Q_ARG(int, *linkId));
            if (announced || d->namedLinkIds.contains(*linkId))
                unmentioned.append(item);
        }
    }
    d->namedLinkIds.unite(named);

    // Items matched before that this state no longer mentions: the participant removed them.
    for (const QPointer<Item>& item : std::as_const(unmentioned)) {
        if (!item)
            continue;
        const std::optional<int> linkId = item->collaborationLinkId();
        if (!linkId) {
            // No longer the participant's: it leaves the list and stays in the scene.
            for (auto it = d->items.begin(); it != d->items.end();) {
                it = it.value() == item ? d->items.erase(it) : std::next(it);
            }
            continue;
        }
        d->items.remove(*linkId);
        if (VizaCore* core = model->vizaCore()) {
            if (CollaborationManagerPort* manager = core->collaborationManagerPort())
                manager->removeReceivedItem(d->userNo, *linkId);
        }
        if (scene && item)
            scene->removeItem(item);
    }
}

CollaborationReceivePort* createCollaborationReceiveSource(Model* owner, int userNo)
{
    return new CollaborationReceiveSource(owner, userNo, owner);
}

} // namespace Vexalo::Orvena::Viza
