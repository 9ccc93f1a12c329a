#include "core/model/Model.h"

#include <stdexcept>

#include <QPointer>

#include "core/VizaCore.h"
#include "core/scene/Scene.h"

namespace Vexalo::Orvena::Viza {

namespace {
ModelId takeModelId()
{
    static ModelId next = 10000;
    if (next >= 20000)
        throw std::runtime_error("ID overflow");
    return next++;
}
} // namespace

struct Model::Impl
{
    ModelId id = -1;
    QPointer<QObject> scene;
    bool isItem = false;
};

Model::Model(QObject* owner, bool isItem, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->id = takeModelId();
    d->scene = owner;
    d->isItem = isItem;
}

Model::~Model() = default;

ModelId Model::id() const
{
    return d->id;
}

bool Model::isItem() const
{
    return d->isItem;
}

QObject* Model::scene() const
{
    return d->scene;
}

VizaCore* Model::vizaCore() const
{
    auto* scene = qobject_cast<Scene*>(d->scene.data());
    return scene ? scene->vizaCore() : nullptr;
}

void Model::update(qint64 nowNs, qint64 ticks)
{
    Q_UNUSED(nowNs);
    Q_UNUSED(ticks);
}

} // namespace Vexalo::Orvena::Viza
