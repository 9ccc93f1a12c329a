#pragma once
#include <QAbstractListModel>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class CollaborationManager;
}

namespace Vexalo::Orvena::Viza::Qml {

// The other users of the room, one row each in the room's order. The rows are read from the
// collaboration manager on every call; the list only announces changes.
class CollaborationUserList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class Role {
        no = Qt::UserRole,
        name,
        shareModel,
        busy,
        progress,
        modelVisible,
        transformLock,
        None,
    };
    Q_ENUM(Role)

    explicit CollaborationUserList(CollaborationManager* manager, QObject* parent = nullptr);
    ~CollaborationUserList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Only the transform lock is written (to the manager); false when nothing changed.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;

    // Every row is read anew.
    void resetRows();

private:
    QPointer<CollaborationManager> manager;
};

} // namespace Vexalo::Orvena::Viza::Qml
