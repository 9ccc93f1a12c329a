#include "online/collaboration/CollaborationParameterSource.h"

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
};

CollaborationParameterSource::CollaborationParameterSource(QObject* manager, VizaCore* core, const QUrl& modelUrl,
                                                           QObject* parent)
    : CollaborationSendSource(parent),
      d(std::make_unique<Impl>())
{
    d->manager = manager;
    d->core = core;
    d->modelUrl = modelUrl;
    d->timerId = startTimer(tickMs, Qt::CoarseTimer);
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

void CollaborationParameterSource::tick()
{
    bind();
    if (!d->model || d->waiting)
        return;
    if (d->manager)
        sendFrame(d->manager, d->encoder.encode(d->state.toCommonData()));
}

void CollaborationParameterSource::capture()
{
    // A stale connection of a deleted model finds nothing bound.
    if (Model* model = d->model) {
        d->waiting = false;
        d->state.update(*model);
    }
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
