#include "qml/SceneModelList.h"

#include <QDebug>

#include <stdexcept>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"

namespace Vexalo::Orvena::Viza::Qml {

SceneModelList::SceneModelList(VizaCore* core, quint64 id, QObject* parent)
    : QAbstractListModel(parent)
    , core(core)
    , id(id)
{
    Scene* scene = this->scene();
    if (scene) {
        connect(scene, &Scene::modelAdded, this, &SceneModelList::reset);
        connect(scene, &Scene::modelChanged, this, &SceneModelList::reset);
        connect(scene, &Scene::modelRemoved, this, &SceneModelList::reset);
        connect(scene, &Framework::Scene::objectOrderChanged, this, &SceneModelList::reset);
    }
    reset();
    if (scene) {
        connect(scene, &Scene::modelSelectionChanged, this, [this] {
            // An empty list has no row to name: a change of rows 0 to -1 would break the
            // item-model contract that views and testers rely on.
            if (!ids.isEmpty())
                emit dataChanged(index(0), index(ids.size() - 1), {SelectedRole});
        });
    }
    if (core) {
        connect(core, &VizaCore::aiModelChanged, this, [this] {
            if (!ids.isEmpty())
                emit dataChanged(index(0), index(ids.size() - 1), {IsAiModelRole});
        });
    }
}

SceneModelList::~SceneModelList() = default;

Scene* SceneModelList::scene() const
{
    return core ? core->scene(static_cast<SceneId>(id)) : nullptr;
}

void SceneModelList::reset()
{
    beginResetModel();
    Scene* scene = this->scene();
    ids = scene ? scene->modelIds() : QList<ModelId>();
    endResetModel();
}

ModelId SceneModelList::modelIdAt(int row) const
{
    return row >= 0 && row < ids.size() ? ids.at(row) : -1;
}

int SceneModelList::rowOf(ModelId modelId) const
{
    return static_cast<int>(ids.indexOf(modelId));
}

int SceneModelList::rowCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent);
    return static_cast<int>(ids.size());
}

QVariant SceneModelList::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.row() >= ids.size())
        return {};
    const ModelId modelId = ids.at(index.row());
    Scene* scene = this->scene();
    Model* model = scene ? scene->findModel(modelId) : nullptr;
    switch (role) {
    case ModelIdRole:
        return QVariant::fromValue<qint64>(modelId);
    case IconSrcRole:
        return model ? model->iconUrl().toString() : QString();
    case SelectedRole:
        return scene ? scene->isModelSelected(modelId) : false;
    case UserNameRole: {
        if (!model || !model->isCollaborationLocked() || !core)
            return {};
        CollaborationManagerPort* room = core->collaborationManagerPort();
        const int index = room ? room->indexOfUser(model->collaborationUserNo()) : -1;
        if (index < 0)
            return {};
        return room->userName(index);
    }
    case IsAiModelRole:
        return model && core && core->aiModel() == model;
    default:
        return {};
    }
}

bool SceneModelList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != SelectedRole && value == data(index, role))
        return false;
    if (!hasIndex(index.row(), index.column(), index.parent()) || index.model() != this || !value.isValid()) {
        qWarning() << "Invalid set data call!!";
        return false;
    }
    if (index.row() >= ids.size())
        return false;
    if (role != SelectedRole)
        return false;
    Scene* scene = this->scene();
    if (!scene)
        return false;
    try {
        scene->selectModel(ids.at(index.row()));
    } catch (const std::exception& e) {
        qWarning() << "[SceneModelList::setData]" << e.what();
        return false;
    }
    emit dataChanged(index, index, {SelectedRole});
    return true;
}

QHash<int, QByteArray> SceneModelList::roleNames() const
{
    return {
        {ModelIdRole, "modelId"},
        {IconSrcRole, "iconSrc"},
        {SelectedRole, "selected"},
        {UserNameRole, "userName"},
        {IsAiModelRole, "isAiModel"},
    };
}

} // namespace Vexalo::Orvena::Viza::Qml
