#include "qml/motionrecorder/ModelList.h"

#include <QPointer>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"

namespace Vexalo::Orvena::Viza::Qml {

struct ModelList::Impl
{
    QPointer<VizaCore> core;
    quint64 sceneId = 0;
    QList<QPointer<Model>> models;
};

ModelList::ModelList(VizaCore* core, quint64 sceneId, QObject* parent)
    : QAbstractListModel(parent),
      d(std::make_unique<Impl>())
{
    d->core = core;
    d->sceneId = sceneId;
    if (Scene* found = d->core ? scene() : nullptr) {
        connect(found, &Scene::modelAdded, this, &ModelList::reload);
        connect(found, &Scene::modelRemoved, this, &ModelList::reload);
        connect(found, &Scene::modelChanged, this, &ModelList::reload);
    }
    reload();
}

ModelList::~ModelList() = default;

Scene* ModelList::scene() const
{
    VizaCore* core = d->core;
    if (!core)
        return nullptr;
    if (d->sceneId >= 10000)
        return core->currentScene();
    return core->scene(static_cast<SceneId>(d->sceneId));
}

void ModelList::reload()
{
    beginResetModel();
    d->models.clear();
    if (Scene* found = scene()) {
        for (Model* model : found->models())
            d->models.append(model);
    }
    endResetModel();
    emit modelsUpdated();
}

int ModelList::rowCount(const QModelIndex&) const
{
    return static_cast<int>(d->models.size());
}

QVariant ModelList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= d->models.size())
        return {};
    Model* model = d->models.at(index.row());
    if (!model)
        return {};
    switch (role) {
    case NameRole:
        return model->name();
    case ModelIdRole:
        return QVariant::fromValue<qint64>(static_cast<qint64>(model->id()));
    default:
        return {};
    }
}

QHash<int, QByteArray> ModelList::roleNames() const
{
    return {{NameRole, "name"}, {ModelIdRole, "modelId"}};
}

} // namespace Vexalo::Orvena::Viza::Qml
