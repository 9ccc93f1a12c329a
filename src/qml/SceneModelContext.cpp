#include "qml/SceneModelContext.h"

#include <QDebug>

#include <set>
#include <stdexcept>

#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "qml/SceneModelList.h"

namespace Vexalo::Orvena::Viza::Qml {

SceneModelContext::SceneModelContext(VizaCore* core, quint64 id, QObject* parent)
    : QObject(parent)
    , id(id)
    , core(core)
{
    m_list = new SceneModelList(core, id, this);
    if (Scene* scene = this->scene())
        connect(scene, &Framework::Scene::countChanged, this, &SceneModelContext::addableChanged);
}

SceneModelContext::~SceneModelContext() = default;

Scene* SceneModelContext::scene() const
{
    return core ? core->scene(static_cast<SceneId>(id)) : nullptr;
}

QAbstractListModel* SceneModelContext::list() const
{
    return m_list;
}

SceneModelList* SceneModelContext::modelList() const
{
    return m_list;
}

bool SceneModelContext::addable() const
{
    Scene* scene = this->scene();
    return scene && scene->models().size() < Scene::maxModels;
}

void SceneModelContext::reset()
{
    if (m_list)
        m_list->reset();
    emit addableChanged();
}

void SceneModelContext::moveData(int from, int to)
{
    const int count = m_list ? m_list->rowCount() : 0;
    if (from < 0 || to < 0 || from >= count || to >= count) {
        qWarning() << "invalid move:" << from << to << count;
        reset();
        return;
    }
    if (from == to) {
        qDebug() << "no move";
        reset();
        return;
    }
    qDebug() << "move data" << from << to;
    const ModelId moving = m_list->modelIdAt(from);
    const ModelId target = m_list->modelIdAt(to);
    if (Scene* scene = this->scene()) {
        if (scene->isModelSelected(moving)) {
            qDebug() << "move selected model icons";
            std::set<SceneObjectId> group;
            for (ModelId selected : scene->selectedModelIds())
                group.insert(modelObjectId(selected));
            scene->reorderObjects(modelObjectId(moving), modelObjectId(target), group);
        } else {
            qDebug() << "move non selected model icon";
            scene->moveObject(modelObjectId(moving), modelObjectId(target));
        }
    }
    reset();
}

void SceneModelContext::removeData(int index)
{
    Scene* scene = this->scene();
    const ModelId modelId = m_list ? m_list->modelIdAt(index) : -1;
    if (!scene || modelId < 0)
        return;
    scene->removeModelById(modelId);
}

void SceneModelContext::removeSelectedModels()
{
    Scene* scene = this->scene();
    if (!scene)
        return;
    QList<Model*> doomed = scene->selectedModels();
    // With every model selected the current one stays: a scene window keeps a model.
    if (doomed.size() == scene->models().size())
        doomed.removeAll(scene->currentModel());
    for (Model* model : doomed)
        scene->removeModel(model);
    emit modelsRemoved();
}

void SceneModelContext::unselectedAll()
{
    if (Scene* scene = this->scene()) {
        scene->deselectAll();
        scene->clearPreSelection();
    }
}

void SceneModelContext::selectAdditional(int index)
{
    Scene* scene = this->scene();
    const ModelId modelId = m_list ? m_list->modelIdAt(index) : -1;
    if (!scene || modelId < 0)
        return;
    QList<ModelId> selection = scene->selectedModelIds();
    if (!selection.contains(modelId))
        selection.append(modelId);
    else if (selection.size() > 1)
        selection.removeAll(modelId);
    else
        return;
    try {
        scene->setModelSelection(selection);
    } catch (const std::exception& e) {
        qWarning() << "[SceneModelContext::selectAdditional]" << e.what();
    }
}

void SceneModelContext::selectRangeTo(int index)
{
    Scene* scene = this->scene();
    const ModelId modelId = m_list ? m_list->modelIdAt(index) : -1;
    if (!scene || modelId < 0)
        return;
    try {
        const QList<ModelId> selection = scene->selectedModelIds();
        if (selection.isEmpty()) {
            scene->selectModel(modelId);
            return;
        }
        const int anchor = std::max(0, m_list->rowOf(selection.last()));
        QList<ModelId> range;
        for (int row = std::min(anchor, index); row <= std::max(anchor, index); ++row)
            range.append(m_list->modelIdAt(row));
        scene->setModelSelection(range);
    } catch (const std::exception& e) {
        qWarning() << "[SceneModelContext::selectRangeTo]" << e.what();
    }
}

} // namespace Vexalo::Orvena::Viza::Qml
