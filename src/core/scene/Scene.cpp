#include "core/scene/Scene.h"

#include <stdexcept>

#include <QLoggingCategory>
#include <QPointer>

#include "core/VizaCore.h"
#include "tracking/TrackingClock.h"

namespace Vexalo::Orvena::Viza {

namespace {
// Scene ids come from one counter that only grows, so no id is reused within a run.
SceneId takeSceneId()
{
    static SceneId next = 0;
    if (next >= 10000)
        throw std::runtime_error("ID overflow");
    return next++;
}

} // namespace

struct Scene::Impl
{
    SceneId id = -1;
    QPointer<VizaCore> core;
    QPointer<Model> currentModel;
};

Scene::Scene(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->id = takeSceneId();
    setObjectName(QStringLiteral("orvena VIZA Scene"));
    if (parent)
        d->core = dynamic_cast<VizaCore*>(parent->parent());
}

Scene::~Scene() = default;

SceneId Scene::id() const
{
    return d->id;
}

VizaCore* Scene::vizaCore() const
{
    return d->core;
}

QList<Model*> Scene::models() const
{
    QList<Model*> result;
    for (Model* model : findChildren<Model*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!model->isItem())
            result.append(model);
    }
    return result;
}

Model* Scene::currentModel() const
{
    return d->currentModel;
}

void Scene::update(qint64 nowNs)
{
    const qint64 ticks = Framework::TrackingClock::nowTicks();
    for (Model* model : models()) {
        // A model whose frame fails is logged; the others still update.
        try {
            model->update(nowNs, ticks);
        } catch (const std::exception& e) {
            qWarning() << "[Scene::update] model" << model->id() << "failed:" << e.what();
        } catch (...) {
            qWarning() << "[Scene::update] model" << model->id() << "failed";
        }
    }
}

} // namespace Vexalo::Orvena::Viza
