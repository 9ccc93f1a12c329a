#include "qml/scene/SceneList.h"

#include <algorithm>

#include "actions/SceneAction.h"
#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

constexpr qsizetype suffixLength = 11; // ".scene.json"

} // namespace

SceneList::SceneList(Scene* scene, QObject* parent)
    : QAbstractListModel(parent)
    , scene(scene)
{
    VizaCore* core = scene ? scene->vizaCore() : nullptr;
    manager = core ? core->sceneManager() : nullptr;
    SceneManager* m = manager;
    if (!m)
        return;
    m->fetchSceneActions();
    connect(m, &SceneManager::sceneActionsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(m, &SceneManager::sceneActionMoved, this, &SceneList::onSceneActionMoved);
    const auto changed = [this](int row, QList<int> roles) {
        if (row < 0 || row >= rowCount())
            return;
        emit dataChanged(index(row), index(row), roles);
    };
    connect(m, &SceneManager::duplicateChanged, this, [changed](int row) { changed(row, {DuplicateRole}); });
    connect(m, &SceneManager::keyCombinationChanged, this,
            [changed](int row) { changed(row, {KeySequenceRole, KeyRole}); });
    connect(m, &SceneManager::backgroundEnabledChanged, this,
            [changed](int row) { changed(row, {BackgroundEnabledRole}); });
    connect(m, &SceneManager::displayNameChanged, this, [changed](int row) { changed(row, {DisplayNameRole}); });
}

SceneList::~SceneList() = default;

int SceneList::rowCount(const QModelIndex& parent) const
{
    const SceneManager* m = manager;
    return parent.isValid() || !m ? 0 : int(m->sceneActions().size());
}

QVariant SceneList::data(const QModelIndex& index, int role) const
{
    const SceneManager* m = manager;
    if (!m || !index.isValid() || index.row() >= int(m->sceneActions().size()))
        return {};
    const SceneAction* action = m->sceneActions().at(index.row());
    if (!action)
        return {};
    switch (role) {
    case PathRole:
        return action->path();
    case FileRole:
    case RelativeFileRole:
        return action->fileName();
    case KeySequenceRole:
    case KeyRole:
        return action->trigger()->keyCombinationString();
    case NameRole:
        return action->displayName();
    case DisplayNameRole:
        return action->displayName().isEmpty() ? action->fileName().chopped(std::min(suffixLength, action->fileName().size()))
                                               : action->displayName();
    case BackgroundEnabledRole:
        return action->trigger()->backgroundEnabled();
    case DuplicateRole:
        return action->trigger()->duplicate();
    default:
        return {};
    }
}

bool SceneList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    SceneManager* m = manager;
    if (!m || !index.isValid() || index.row() >= int(m->sceneActions().size()))
        return false;
    if (data(index, role) == value)
        return false;
    SceneAction* action = m->sceneActions().at(index.row());
    const int row = index.row();
    switch (role) {
    case KeyRole:
        action->trigger()->setKeyCombinationString(value.toString());
        emit m->keyCombinationChanged(row);
        break;
    case DisplayNameRole:
        action->setDisplayName(value.toString());
        emit m->displayNameChanged(row);
        break;
    case BackgroundEnabledRole:
        action->trigger()->setBackgroundEnabled(value.toBool());
        emit m->backgroundEnabledChanged(row);
        break;
    default:
        return false;
    }
    SceneManager::saveSceneActionProperty(action, action->path());
    emit dataChanged(index, index, {role});
    return true;
}

void SceneList::fetchMore(const QModelIndex&)
{
    if (SceneManager* m = manager)
        m->fetchSceneActions();
}

QHash<int, QByteArray> SceneList::roleNames() const
{
    return {
        {PathRole, "path"},
        {FileRole, "file"},
        {KeySequenceRole, "keySequence"},
        {NameRole, "name"},
        {DisplayNameRole, "displayName"},
        {RelativeFileRole, "relativeFile"},
        {BackgroundEnabledRole, "backgroundEnabled"},
        {KeyRole, "key"},
        {DuplicateRole, "duplicate"},
    };
}

void SceneList::onSceneActionMoved(int from, int to)
{
    const int count = rowCount();
    if (from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    // The manager has reordered its list already; the move is only announced.
    beginMoveRows({}, from, from, {}, from < to ? to + 1 : to);
    endMoveRows();
}

} // namespace Vexalo::Orvena::Viza::Qml
