#pragma once
#include <QAbstractListModel>
#include <QList>
#include <QMap>
#include <QPointer>

#include "core/scene/SceneIds.h"
#include "framework/scene/SceneObject.h"

namespace Vexalo::Orvena::Viza {
class Scene;
class VizaCore;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// The layers of one scene as a list: one row per model, item model and picture, the object
// drawn in front first. Roles read and write the scene objects themselves; the rows are
// rebuilt as a whole whenever the scene adds, removes or reorders objects. The scene is looked
// up anew at every use (an id of 10000 or more follows the core's current scene). GUI thread.
class SceneObjectList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        SceneObjectIdRole = Qt::UserRole,
        NameRole,
        PathRole,
        IconRole,
        TypeRole,
        SelectedRole,
        SceneObjectVisibleRole,
        LockedRole,
        AttachedRole,
        ReverseVRole,
        ReverseHRole,
        FpsRole,
        AttachedModelRole,
        AttachableRole,
        DetailVisibleRole,
        IsLocalRole,
        HighlightRole,
        EffectorWeightRole,
        InterlayerEnabledRole,
        WrapEnabledRole,
        InsertNormOrderRole,
        ImageMultiplyColorRole,
        ImageScreenColorRole,
        MainColorRole,
        LineColorRole,
    };

    SceneObjectList(VizaCore* vizaCore, quint64 sceneId, QObject* parent = nullptr);
    ~SceneObjectList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void fetchMore(const QModelIndex& parent) override;
    QHash<int, QByteArray> roleNames() const override;

    // Reloads, then cuts every interlayer or wrap relation whose target is no longer the model
    // directly at or below its item.
    void reset();
    // {-1, model} for a row outside the list or without a scene.
    SceneObjectId sceneObjectIdAt(int row) const;
    // The first row with the id's number; -1 for none.
    int indexOf(const SceneObjectId& id) const;
    // The scene the list shows, null when it cannot be resolved.
    Scene* scene() const;

    // Moves the row's object onto the other row's place; a selected item takes the whole item
    // selection along. Rows outside the list do nothing.
    void moveData(int from, int to);
    void removeAllItems();
    void removeSelectedItems();
    void setAllItemVisible(bool visible);
    void setAllItemLocked(bool locked);
    void setAllExpand(bool expand);
    // Rows show anew which model each item is attached to and whether it can be.
    void refreshAttachment();

private:
    struct RowView;
    RowView rowView(int row) const;
    void notifyAll(const QList<int>& roles);
    void notifyRow(int row, const QList<int>& roles);
    void removeItems(bool selectedOnly);
    float insertNormOrder(const RowView& view) const;
    void setInsertNormOrder(const RowView& view, float x);
    void setRelationEnabled(const RowView& view, bool wrap, bool enabled);

    QPointer<VizaCore> vizaCore;
    quint64 sceneId;
    QList<Framework::SceneObject> rows;
    // One guard per row: an object deleted before the next reload reads as no row.
    QList<QPointer<QObject>> guards;
    // Keyed by object number; a key outlives only the reloads its object survives.
    QMap<quint64, bool> detailVisible;
    bool reloading = false;
};

} // namespace Vexalo::Orvena::Viza::Qml
