#include "online/collaboration/CollaborationParameterSource.h"

#include <QBasicTimer>
#include <QDateTime>
#include <QDebug>
#include <QMatrix4x4>
#include <QPointer>
#include <QTimerEvent>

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
    // No state was captured since the current model was bound: nothing to send yet.
    bool waiting = true;
    QMetaObject::Connection capture;
    QBasicTimer timer;
};

CollaborationParameterSource::CollaborationParameterSource(QObject* manager, VizaCore* core, const QUrl& modelUrl,
                                                           QObject* parent)
    : CollaborationSendSource(parent),
      d(std::make_unique<Impl>())
{
    d->manager = manager;
    d->core = core;
    d->modelUrl = modelUrl;
    d->timer.start(33, Qt::CoarseTimer, this);
    connect(&d->state, &Collaboration::VexaloData::itemAdded, this, [this](Item* item) { shareItem(item); });
}

CollaborationParameterSource::~CollaborationParameterSource()
{
    QObject::disconnect(d->capture);
}

int CollaborationParameterSource::type() const
{
    return Parameter;
}

qint64 CollaborationParameterSource::modelId() const
{
    const Model* model = d->model;
    return model ? static_cast<qint64>(model->id()) : -1;
}

void CollaborationParameterSource::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != d->timer.timerId()) {
        CollaborationSendSource::timerEvent(event);
        return;
    }
    // The current model is the one the user drives by hand: the others follow a second copy.
    if (Model* model = d->model; model && d->core && d->core->currentModel() == model) {
        QObject::disconnect(d->capture);
        d->model = nullptr;
    }
    if (!d->model)
        bind();
    if (!d->model || d->waiting)
        return;
    QObject* manager = d->manager;
    if (!manager)
        return;
    CommonData frame = d->state.toCommonData();
    frame.time = QDateTime::currentMSecsSinceEpoch();
    const Photon::FrameData encoded = d->encoder.encode(frame);
    bool sent = false;
    QMetaObject::invokeMethod(manager, "sendFrameData", Qt::DirectConnection, Q_RETURN_ARG(bool, sent),
                              Q_ARG(Vexalo::Orvena::Photon::FrameData, encoded));
}

void CollaborationParameterSource::bind()
{
    VizaCore* core = d->core;
    if (!core)
        return;
    Model* found = nullptr;
    for (Scene* scene : core->scenes()) {
        for (Model* model : scene->models()) {
            if (model->modelUrl() == d->modelUrl && model != core->currentModel())
                found = model;
        }
    }
    if (!found)
        return;
    QObject::disconnect(d->capture);
    d->model = found;
    d->waiting = true;
    if (auto* scene = qobject_cast<Scene*>(found->scene()))
        d->capture = connect(scene, &Scene::afterUpdating, this, [this] { capture(); });
}

void CollaborationParameterSource::capture()
{
    Model* model = d->model;
    if (!model)
        return;
    d->waiting = false;
    d->state.update(*model);
}

void CollaborationParameterSource::shareItem(Item* item)
{
    QObject* manager = d->manager;
    if (!manager || !item)
        return;
    bool collaborating = false;
    QMetaObject::invokeMethod(manager, "isCollaborating", Qt::DirectConnection, Q_RETURN_ARG(bool, collaborating));
    // Outside a session the item is only registered, so that the first request uploads it.
    QMetaObject::invokeMethod(manager, collaborating ? "shareFiles" : "addUploader", Qt::DirectConnection,
                              Q_ARG(QUrl, item->url()), Q_ARG(Vexalo::Orvena::Viza::SceneObjectId, item->sceneObjectId()),
                              Q_ARG(QMatrix4x4, item->attachedMatrix()));
}

} // namespace Vexalo::Orvena::Viza
