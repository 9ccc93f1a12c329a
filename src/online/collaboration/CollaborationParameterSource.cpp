#include "online/collaboration/CollaborationParameterSource.h"

#include <algorithm>
#include <chrono>

#include <QPointer>
#include <QTimerEvent>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "online/collaboration/FrameEncoder.h"
#include "online/collaboration/VexaloData.h"

namespace Vexalo::Orvena::Viza {

namespace {

constexpr std::int64_t slotNs = std::int64_t{CollaborationParameterSource::tickMs} * 1'000'000;
// A timer event a little before its slot's start still counts it as begun: the timer and the
// slots run on one grid, and the timer's own rounding must not push a frame to the next turn.
constexpr std::int64_t earlyNs = 1'000'000;
// Free slots kept at most: an unused slot waits for the next state, but the frames of a long
// stand are not all sent at once afterwards.
constexpr int slotsKept = 2;

std::int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

struct CollaborationParameterSource::Impl
{
    QPointer<QObject> manager;
    QPointer<VizaCore> core;
    QUrl modelUrl;
    QPointer<Model> model;
    Collaboration::VexaloData state;
    Collaboration::FrameEncoder encoder;
    // No state taken since the present model was bound.
    bool waiting = true;
    QMetaObject::Connection capture;
    int timerId = 0;
    Clock clock;
    // The start of the next slot, and the slots begun but not yet used for a frame.
    std::int64_t nextSlot = 0;
    int freeSlots = 1;
    // A state taken since the last frame went.
    bool fresh = false;
    bool repeatAsked = false;
};

CollaborationParameterSource::CollaborationParameterSource(QObject* manager, VizaCore* core, const QUrl& modelUrl,
                                                           QObject* parent, Clock clock)
    : CollaborationSendSource(parent),
      d(std::make_unique<Impl>())
{
    d->manager = manager;
    d->core = core;
    d->modelUrl = modelUrl;
    d->clock = clock ? std::move(clock) : Clock(steadyNanoseconds);
    // A precise timer: a coarse one may be rounded off the slots' grid.
    d->nextSlot = d->clock() + slotNs;
    d->timerId = startTimer(tickMs, Qt::PreciseTimer);
    connect(&d->state, &Collaboration::VexaloData::itemAdded, this, &CollaborationParameterSource::shareItem);
    // The manager reads the shared model's id as soon as it has installed the source, to name
    // the model's upload: a model already loaded is bound now, not only at the first tick.
    bind();
}

CollaborationParameterSource::~CollaborationParameterSource()
{
    disconnect(d->capture);
}

int CollaborationParameterSource::type() const
{
    return Parameter;
}

qint64 CollaborationParameterSource::modelId() const
{
    return d->model ? qint64(d->model->id()) : -1;
}

void CollaborationParameterSource::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == d->timerId)
        tick();
    else
        CollaborationSendSource::timerEvent(event);
}

void CollaborationParameterSource::bind()
{
    VizaCore* core = d->core;
    // The shared model is sent while it is the selected one too: the join window offers the
    // selected model first, and the user's own model is what the others' copies follow.
    if (d->model || !core)
        return;
    Model* found = nullptr;
    for (Scene* scene : core->scenes()) {
        for (Model* model : scene->models()) {
            if (model->modelUrl() == d->modelUrl)
                found = model;
        }
    }
    if (!found)
        return;
    disconnect(d->capture);
    d->model = found;
    d->waiting = true;
    if (auto* scene = qobject_cast<Scene*>(found->scene()))
        d->capture = connect(scene, &Scene::afterUpdating, this, &CollaborationParameterSource::capture);
}

bool CollaborationParameterSource::slotFree()
{
    const std::int64_t now = d->clock();
    if (now + earlyNs >= d->nextSlot) {
        const std::int64_t begun = 1 + std::max<std::int64_t>(0, now - d->nextSlot) / slotNs;
        d->freeSlots = int(std::min<std::int64_t>(slotsKept, d->freeSlots + begun));
        d->nextSlot += begun * slotNs;
    }
    return d->freeSlots > 0;
}

void CollaborationParameterSource::tick()
{
    bind();
    if (!d->model || d->waiting) {
        // Nothing to send: no slot is kept for later.
        slotFree();
        d->freeSlots = std::min(d->freeSlots, 1);
        return;
    }
    if (!slotFree())
        return;
    // A state taken since the last frame goes now; without one the slot waits for the scene's
    // next update, which on a late thread comes in this same turn, right after this tick. Only a
    // slot left unused for a whole period sends the last state again, once the turn is over and
    // the update has had its chance to take the slot.
    if (d->fresh) {
        send();
    } else if (d->freeSlots >= slotsKept && !d->repeatAsked) {
        d->repeatAsked = true;
        QMetaObject::invokeMethod(this, &CollaborationParameterSource::repeat, Qt::QueuedConnection);
    }
}

void CollaborationParameterSource::repeat()
{
    d->repeatAsked = false;
    if (d->model && !d->waiting && d->freeSlots >= slotsKept)
        send();
}

void CollaborationParameterSource::capture()
{
    // A stale connection of a deleted model finds nothing bound.
    if (Model* model = d->model) {
        d->waiting = false;
        d->state.update(*model);
        d->fresh = true;
        if (slotFree())
            send();
    }
}

void CollaborationParameterSource::send()
{
    --d->freeSlots;
    d->fresh = false;
    if (d->manager)
        sendFrame(d->manager, d->encoder.encode(d->state.toCommonData()));
}

void CollaborationParameterSource::shareItem(Item* item)
{
    auto* manager = qobject_cast<CollaborationManagerPort*>(d->manager.data());
    if (!manager || !item)
        return;
    if (manager->isCollaborating())
        manager->shareFiles(item->url(), item->sceneObjectId(), item->attachedMatrix());
    else
        manager->addUploader(item->url(), item->sceneObjectId(), item->attachedMatrix());
}

} // namespace Vexalo::Orvena::Viza
