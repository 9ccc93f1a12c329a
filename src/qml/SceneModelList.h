#pragma once
#include <QAbstractListModel>
#include <QList>
#include <QPointer>

#include "core/scene/SceneIds.h"

namespace Vexalo::Orvena::Viza {
class Scene;
class VizaCore;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// The models of one scene window in draw order: the strip of model icons.
class SceneModelList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        ModelIdRole = Qt::UserRole,
        IconSrcRole,
        SelectedRole,
        UserNameRole,
        IsAiModelRole,
    };

    SceneModelList(VizaCore* core, quint64 id, QObject* parent = nullptr);
    ~SceneModelList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Only `selected` is written: any value makes the row's model the only selected one.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    // The rows read again from the scene.
    void reset();
    // The row's model id; -1 for a row outside the list.
    ModelId modelIdAt(int row) const;
    // -1 for an id not in the list.
    int rowOf(ModelId id) const;

private:
    Scene* scene() const;

    QPointer<VizaCore> core;
    quint64 id;
    QList<ModelId> ids;
};

} // namespace Vexalo::Orvena::Viza::Qml
