#include "qml/sceneobject/SceneObjectList.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QColor>
#include <QDebug>
#include <QUrl>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Image.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "framework/item/ItemBehavior.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

const QUrl noImageUrl(QStringLiteral("qrc:/qml/images/noimage.png"));

bool hasItemBehavior(const QObject* object)
{
    return object && object->findChild<Framework::ItemBehavior*>(QString(), Qt::FindDirectChildrenOnly);
}

// The scene-object id of a row's object: the kind follows the object, not the number.
SceneObjectId objectIdOf(const Framework::SceneObject& object)
{
    return {object.kind(), object.id()};
}

} // namespace

// What data and setData need of one row, derived anew for each call.
struct SceneObjectList::RowView
{
    int row = -1;
    Framework::SceneObject object;
    QObject* qobject = nullptr;
    Model* vizaModel = nullptr;
    Image* vizaImage = nullptr;
    Item* item = nullptr;
    Scene* scene = nullptr;

    bool valid() const { return qobject != nullptr; }
    bool isItemRow() const { return hasItemBehavior(qobject); }
    SceneObjectId id() const { return objectIdOf(object); }
    bool isLocal() const
    {
        if (item)
            return !isModelId(item->ownerModelId());
        if (vizaModel)
            return !vizaModel->isCollaborationLocked();
        return false;
    }
    bool isSelected() const
    {
        if (!scene)
            return false;
        if (qobject && qobject->findChild<Item*>(QString(), Qt::FindDirectChildrenOnly))
            return scene->isItemSelected(id());
        if (object.kind() == Framework::SceneObject::ModelKind)
            return scene->isModelSelected(ModelId(object.id()));
        return false;
    }
};

SceneObjectList::SceneObjectList(VizaCore* vizaCore, quint64 sceneId, QObject* parent)
    : QAbstractListModel(parent)
    , vizaCore(vizaCore)
    , sceneId(sceneId)
{
    setObjectName(QStringLiteral("Scene Object List"));
    if (Scene* s = scene()) {
        connect(s, &Scene::modelAdded, this, &SceneObjectList::reset);
        connect(s, &Scene::modelChanged, this, &SceneObjectList::reset);
        connect(s, &Scene::modelRemoved, this, &SceneObjectList::reset);
        connect(s, &Framework::Scene::objectOrderChanged, this, &SceneObjectList::reset);
        connect(s, &Scene::itemAdded, this, &SceneObjectList::reset);
        connect(s, &Scene::itemRemoved, this, &SceneObjectList::reset);
        connect(s, &Scene::itemSelectionChanged, this, [this] { notifyAll({}); });
    }
    reset();
}

SceneObjectList::~SceneObjectList() = default;

Scene* SceneObjectList::scene() const
{
    VizaCore* core = vizaCore;
    if (!core)
        return nullptr;
    if (sceneId < 10000)
        return core->scene(SceneId(sceneId));
    return core->currentScene();
}

int SceneObjectList::rowCount(const QModelIndex&) const
{
    return int(rows.size());
}

SceneObjectList::RowView SceneObjectList::rowView(int row) const
{
    RowView view;
    if (row < 0 || row >= rows.size() || !guards.at(row))
        return view;
    view.row = row;
    view.object = rows.at(row);
    view.qobject = guards.at(row);
    view.vizaModel = qobject_cast<Model*>(view.qobject);
    view.vizaImage = qobject_cast<Image*>(view.qobject);
    view.scene = scene();
    if (view.scene && view.isItemRow())
        view.item = view.scene->findItem(view.id());
    return view;
}

QVariant SceneObjectList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.column() != 0)
        return {};
    const RowView v = rowView(index.row());
    if (!v.valid())
        return {};
    Item* item = v.item;
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        if (v.vizaModel)
            return v.vizaModel->name();
        if (v.vizaImage)
            return v.vizaImage->name();
        return QString();
    case SceneObjectIdRole:
        return int(v.object.id());
    case PathRole:
        if (v.vizaModel)
            return v.vizaModel->modelUrl();
        if (v.vizaImage)
            return QUrl::fromLocalFile(v.vizaImage->path());
        return QUrl();
    case IconRole:
        if (v.vizaModel)
            return v.vizaModel->iconUrl();
        if (item)
            return item->iconUrl();
        return QUrl();
    case TypeRole:
        if (item) {
            if (item->isModel())
                return QStringLiteral("Vexalo");
            if (item->image() && item->image()->images().size() > 1)
                return QStringLiteral("animated");
            return QStringLiteral("still");
        }
        return v.vizaModel ? QStringLiteral("Model") : QString();
    case SelectedRole:
        return v.isSelected();
    case SceneObjectVisibleRole:
        return item ? item->isVisible() : false;
    case LockedRole:
        return item ? item->isLocked() : false;
    case AttachedRole:
        return item ? item->isAttached() : false;
    case ReverseVRole:
        return item ? item->isReverseVertical() : false;
    case ReverseHRole:
        return item ? item->isReverseHorizontal() : false;
    case FpsRole:
        if (item && item->image() && item->image()->images().size() > 1)
            return int(item->image()->fps());
        return 0;
    case AttachedModelRole: {
        if (!item || !item->isAttached())
            return QUrl();
        Model* holder = v.scene ? v.scene->attachedToModel(v.id()) : nullptr;
        const QUrl url = holder ? holder->iconUrl() : QUrl();
        return url.isEmpty() ? noImageUrl : url;
    }
    case AttachableRole:
        return item ? item->isAttachable() : false;
    case DetailVisibleRole:
        return detailVisible.value(v.object.id(), false);
    case IsLocalRole:
        return v.isLocal();
    case HighlightRole: {
        const std::optional<SceneObjectId> highlight = v.scene ? v.scene->highlightObjectId() : std::nullopt;
        return highlight.has_value() && highlight->id == v.object.id();
    }
    case EffectorWeightRole: {
        if (!item)
            return 0.0f;
        const float weight = item->effectorWeight();
        return weight == 0.01f ? 0.0f : weight;
    }
    case InterlayerEnabledRole:
        return item ? isModelId(item->interlayerTargetModelId()) : false;
    case WrapEnabledRole:
        return item ? isModelId(item->wrapTargetModelId()) : false;
    case InsertNormOrderRole:
        return insertNormOrder(v);
    case ImageMultiplyColorRole:
        if (v.vizaImage && v.vizaImage->multiplyColorOverride())
            return *v.vizaImage->multiplyColorOverride();
        return {};
    case ImageScreenColorRole:
        if (v.vizaImage && v.vizaImage->screenColorOverride())
            return *v.vizaImage->screenColorOverride();
        return {};
    case MainColorRole:
        if (v.vizaImage && v.vizaImage->multiplyColorOverride())
            return *v.vizaImage->multiplyColorOverride();
        if (v.vizaImage && v.vizaImage->screenColorOverride())
            return *v.vizaImage->screenColorOverride();
        return QColor(Qt::transparent);
    case LineColorRole:
        if (v.vizaImage && v.vizaImage->multiplyColorOverride())
            return QColor(Qt::black);
        if (v.vizaImage && v.vizaImage->screenColorOverride())
            return QColor(Qt::white);
        return QColor(Qt::transparent);
    default:
        return {};
    }
}

bool SceneObjectList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.parent().isValid() || index.column() != 0 || index.row() >= rows.size()) {
        qWarning() << "Invalid item edit value!!";
        return false;
    }
    if (role != SelectedRole && data(index, role) == value)
        return false;
    if (!value.isValid()) {
        qWarning() << "Invalid item edit value!!";
        return false;
    }
    const RowView v = rowView(index.row());
    // An object deleted before the reload that its removal triggers: nothing to change.
    if (!v.valid()) {
        qWarning() << "Invalid item edit value!!";
        return false;
    }
    Item* item = v.item;
    const int row = index.row();
    try {
        switch (role) {
        case SelectedRole:
            if (item && v.scene)
                v.scene->selectItem(item->sceneObjectId());
            notifyAll({SelectedRole});
            return true;
        case HighlightRole:
            if (v.scene) {
                if (value.toBool())
                    v.scene->setHighlightObjectId(v.id());
                else
                    v.scene->clearHighlightObjectId();
            }
            notifyAll({HighlightRole});
            return true;
        case SceneObjectVisibleRole:
            if (item) {
                qDebug() << "change item visible" << value;
                item->setVisible(value.toBool());
            }
            break;
        case LockedRole:
            if (item) {
                qDebug() << "change item locked" << value;
                item->setLocked(value.toBool());
            }
            break;
        case ReverseHRole:
            if (item) {
                qDebug() << "change item reverse horizontal" << value;
                item->setReverseHorizontal(value.toBool());
            }
            break;
        case ReverseVRole:
            if (item) {
                qDebug() << "change item reverse vertical" << value;
                item->setReverseVertical(value.toBool());
            }
            break;
        case FpsRole:
            if (item && item->image()) {
                qDebug() << "change item fps" << value;
                item->image()->setFps(float(value.toInt()));
            }
            break;
        case AttachableRole:
            if (item) {
                qDebug() << "change item attachable" << value;
                item->setAttachable(value.toBool());
                if (Model* holder = item->isAttached() ? item->attachedModel() : nullptr) {
                    connect(holder, &Model::detached, this, &SceneObjectList::reset);
                    holder->detach(item);
                }
            }
            break;
        case DetailVisibleRole:
            qDebug() << "change detail visible" << value;
            detailVisible[v.object.id()] = value.toBool();
            break;
        case EffectorWeightRole:
            if (item) {
                if (item->isLocked()) {
                    qWarning() << "Failed to edit weight! (Locked)";
                } else {
                    // A weight of 0 would freeze the item; the smallest stored weight reads as 0.
                    const float weight = float(value.toDouble());
                    item->setEffectorWeight(std::isfinite(weight) ? std::max(0.01f, weight) : 0.01f);
                }
            }
            break;
        case InterlayerEnabledRole:
        case WrapEnabledRole:
            if (item) {
                const bool wrap = role == WrapEnabledRole;
                qDebug() << (wrap ? "change wrap enabled" : "change interlayer enabled") << value;
                if (value.toBool())
                    notifyRow(row, {InsertNormOrderRole});
                setRelationEnabled(v, wrap, value.toBool());
            }
            break;
        case InsertNormOrderRole:
            setInsertNormOrder(v, value.toFloat());
            break;
        case ImageMultiplyColorRole:
        case ImageScreenColorRole:
            if (v.vizaImage) {
                const bool multiply = role == ImageMultiplyColorRole;
                if (multiply)
                    v.vizaImage->resetScreenColor();
                else
                    v.vizaImage->resetMultiplyColor();
                // A value that is no colour turns the override off, as null does.
                const QColor colour = value.isNull() ? QColor() : value.value<QColor>();
                if (multiply)
                    v.vizaImage->setMultiplyColor(colour);
                else
                    v.vizaImage->setScreenColor(colour);
                notifyRow(row, {MainColorRole, LineColorRole});
            }
            break;
        default:
            return false;
        }
    } catch (const std::exception& e) {
        qWarning() << "[SceneObjectList::setData]" << e.what();
        return false;
    }
    notifyRow(row, {role});
    return true;
}

void SceneObjectList::fetchMore(const QModelIndex&)
{
    // A view that fetches again while it hears of this reload would nest resets.
    if (reloading)
        return;
    reloading = true;
    beginResetModel();
    rows.clear();
    guards.clear();
    if (Scene* s = scene()) {
        rows = s->orderedObjects(Framework::DrawOrderDescending, Framework::All);
        for (const Framework::SceneObject& object : std::as_const(rows))
            guards.append(object.qobject());
    } else {
        qWarning() << "Invalid Scene!!" << "fetchMore";
    }
    std::set<quint64> present;
    for (const Framework::SceneObject& object : std::as_const(rows))
        present.insert(object.id());
    for (auto it = detailVisible.begin(); it != detailVisible.end();) {
        if (present.count(it.key()) == 0)
            it = detailVisible.erase(it);
        else
            ++it;
    }
    endResetModel();
    reloading = false;
}

QHash<int, QByteArray> SceneObjectList::roleNames() const
{
    return {
        {SceneObjectIdRole, "sceneObjectId"},
        {NameRole, "name"},
        {PathRole, "path"},
        {IconRole, "icon"},
        {TypeRole, "type"},
        {SelectedRole, "selected"},
        {SceneObjectVisibleRole, "sceneObjectVisible"},
        {LockedRole, "locked"},
        {AttachedRole, "attached"},
        {ReverseVRole, "reverseV"},
        {ReverseHRole, "reverseH"},
        {FpsRole, "fps"},
        {AttachedModelRole, "attachedModel"},
        {AttachableRole, "attachable"},
        {DetailVisibleRole, "detailVisible"},
        {IsLocalRole, "isLocal"},
        {HighlightRole, "highlight"},
        {EffectorWeightRole, "effectorWeight"},
        {InterlayerEnabledRole, "_interlayerEnabled"},
        {WrapEnabledRole, "_wrapEnabled"},
        {InsertNormOrderRole, "insertNormOrder"},
        {ImageMultiplyColorRole, "imageMultiplyColor"},
        {ImageScreenColorRole, "imageScreenColor"},
        {MainColorRole, "_mainColor"},
        {LineColorRole, "_lineColor"},
    };
}

namespace {

// The model directly at or below the item in draw order: the last scene model (not an item)
// whose draw order is at most the item's; -1 for none.
ModelId parentModelId(Scene* scene, Item* item)
{
    if (!scene || !item)
        return -1;
    const QList<Framework::Model*> models =
        static_cast<const Framework::Scene*>(scene)->models(Framework::DrawOrderAscending, Framework::NonItems);
    const int d = item->drawOrder();
    const auto above = std::upper_bound(models.begin(), models.end(), d,
                                        [](int order, const Framework::Model* m) { return order < m->drawOrder(); });
    if (above == models.begin())
        return -1;
    return ModelId((*(above - 1))->id());
}

} // namespace

void SceneObjectList::reset()
{
    fetchMore(QModelIndex());
    Scene* s = scene();
    if (!s)
        return;
    for (const Framework::SceneObject& object : s->objects()) {
        if (!hasItemBehavior(object.qobject()))
            continue;
        Item* item = s->findItem(objectIdOf(object));
        if (!item)
            continue;
        if (isModelId(item->interlayerTargetModelId())) {
            if (parentModelId(s, item) != item->interlayerTargetModelId()) {
                item->setInterlayerTargetModelId(-1);
                notifyAll({InterlayerEnabledRole});
            }
        }
        if (isModelId(item->wrapTargetModelId())) {
            if (parentModelId(s, item) != item->wrapTargetModelId()) {
                item->setWrapTargetModelId(-1);
                notifyAll({WrapEnabledRole});
            }
        }
    }
}

SceneObjectId SceneObjectList::sceneObjectIdAt(int row) const
{
    if (!scene() || row < 0 || row >= rows.size())
        return {Framework::SceneObject::ModelKind, quint64(-1)};
    return objectIdOf(rows.at(row));
}

int SceneObjectList::indexOf(const SceneObjectId& id) const
{
    if (!scene())
        return -1;
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).id() == id.id)
            return row;
    }
    return -1;
}

float SceneObjectList::insertNormOrder(const RowView& v) const
{
    Item* item = v.item;
    if (!item)
        return 0.0f;
    if (isModelId(item->interlayerTargetModelId())) {
        Model* target = item->interlayerTargetModel();
        if (!target)
            return 0.0f;
        const int n = target->drawableAndOffscreenCount();
        if (n == 0) {
            qWarning() << "interlayerTargetModel totalCount is 0";
            return 0.0f;
        }
        return float(item->interlayerOrder()) / float(n);
    }
    if (isModelId(item->wrapTargetModelId())) {
        if (!v.vizaModel)
            return 0.0f;
        const int n = v.vizaModel->drawableAndOffscreenCount();
        if (n == 0) {
            qWarning() << "model totalCount is 0";
            return 0.0f;
        }
        return 1.0f - float(item->wrapOrder()) / float(n);
    }
    return 0.0f;
}

void SceneObjectList::setInsertNormOrder(const RowView& v, float x)
{
    Item* item = v.item;
    // The slider's range; anything else (not a number, far out) would overflow the order.
    if (!item || !std::isfinite(x))
        return;
    x = std::clamp(x, 0.0f, 1.0f);
    if (isModelId(item->interlayerTargetModelId())) {
        if (Model* target = item->interlayerTargetModel()) {
            item->setInterlayerOrder(int(std::roundf(float(target->drawableAndOffscreenCount()) * x)));
            return;
        }
    }
    if (isModelId(item->wrapTargetModelId()) && v.vizaModel)
        item->setWrapOrder(int(std::roundf(float(v.vizaModel->drawableAndOffscreenCount()) * (1.0f - x))));
}

void SceneObjectList::setRelationEnabled(const RowView& v, bool wrap, bool enabled)
{
    Item* item = v.item;
    if (!item)
        return;
    if (!enabled) {
        if (wrap)
            item->setWrapTargetModelId(-1);
        else
            item->setInterlayerTargetModelId(-1);
        return;
    }
    const ModelId parent = parentModelId(v.scene, item);
    if (!isModelId(parent)) {
        if (!wrap)
            qWarning() << "Invalid Item Interlayer Parent!!";
        return;
    }
    if (wrap)
        item->setWrapTargetModelId(parent);
    else
        item->setInterlayerTargetModelId(parent);
    if (insertNormOrder(v) == 0.0f)
        setInsertNormOrder(v, 1.0f);
    if (!wrap) {
        Model* target = item->interlayerTargetModel();
        if (target && item->interlayerOrder() >= target->drawableAndOffscreenCount())
            setInsertNormOrder(v, 1.0f);
    } else if (v.vizaModel && item->wrapOrder() >= v.vizaModel->drawableAndOffscreenCount()) {
        setInsertNormOrder(v, 1.0f);
    }
}

void SceneObjectList::moveData(int from, int to)
{
    Scene* s = scene();
    if (!s || from < 0 || to < 0 || from >= rows.size() || to >= rows.size()) {
        qWarning() << "[SceneObjectList::moveData] Invalid row" << from << to;
        return;
    }
    const SceneObjectId fromId = sceneObjectIdAt(from);
    const SceneObjectId toId = sceneObjectIdAt(to);
    qDebug() << "scene object move" << from << to;
    QObject* moved = s->findObjectById(fromId);
    // Both objects must still be in the scene: a row of a list rebuilt since, or an object
    // removed meanwhile, moves nothing.
    if (!moved || !s->findObjectById(toId)) {
        qWarning() << "[SceneObjectList::moveData] Object not found" << from << to;
        return;
    }
    if (!hasItemBehavior(moved)) {
        qDebug() << "move model layer";
        s->moveObject(fromId, toId);
        return;
    }
    if (rowView(from).isSelected()) {
        qDebug() << "move selected item layers";
        const QList<ItemId> selected = s->selectedItemIds();
        const std::set<Framework::SceneObjectId> ids(selected.begin(), selected.end());
        s->reorderObjects(fromId, toId, ids);
        return;
    }
    qDebug() << "move non selected item layer";
    s->moveObject(fromId, toId);
}

void SceneObjectList::removeItems(bool selectedOnly)
{
    QList<SceneObjectId> ids;
    for (int row = 0; row < rows.size(); ++row) {
        const RowView v = rowView(row);
        if (!v.item || !v.isLocal() || v.item->isLocked())
            continue;
        if (selectedOnly && !v.isSelected())
            continue;
        ids.append(v.id());
    }
    if (Scene* s = scene()) {
        for (const SceneObjectId& id : std::as_const(ids))
            s->removeItemById(id);
    }
    fetchMore(QModelIndex());
}

void SceneObjectList::removeAllItems()
{
    removeItems(false);
}

void SceneObjectList::removeSelectedItems()
{
    removeItems(true);
}

void SceneObjectList::setAllItemVisible(bool visible)
{
    for (int row = 0; row < rows.size(); ++row) {
        if (data(index(row), TypeRole).toString() != QLatin1String("Model"))
            setData(index(row), visible, SceneObjectVisibleRole);
    }
}

void SceneObjectList::setAllItemLocked(bool locked)
{
    for (int row = 0; row < rows.size(); ++row) {
        if (data(index(row), TypeRole).toString() != QLatin1String("Model"))
            setData(index(row), locked, LockedRole);
    }
}

void SceneObjectList::setAllExpand(bool expand)
{
    for (int row = 0; row < rows.size(); ++row) {
        if (data(index(row), IsLocalRole).toBool())
            setData(index(row), expand, DetailVisibleRole);
    }
}

void SceneObjectList::refreshAttachment()
{
    notifyAll({AttachedRole, AttachedModelRole, AttachableRole});
}

void SceneObjectList::notifyAll(const QList<int>& roles)
{
    if (rows.isEmpty())
        return;
    emit dataChanged(index(0), index(int(rows.size()) - 1), roles);
}

void SceneObjectList::notifyRow(int row, const QList<int>& roles)
{
    emit dataChanged(index(row), index(row), roles);
}

} // namespace Vexalo::Orvena::Viza::Qml
