#pragma once
#include <QAbstractListModel>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class CollaborationManager;
}

namespace Vexalo::Orvena::Viza::Qml {

// The other users of the room, one row each in the room's order. The list keeps the users'
// numbers and reads everything else from the collaboration manager on every call. A user who
// comes or goes inserts or removes that row alone, and a download's steps change that user's
// row alone: the rows of everybody else, and the view's items for them, stay as they are.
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

    // Rows inserted and removed until they are the manager's users, in its order.
    void syncRows();
    // Every row's values are read anew (the rows themselves stay).
    void refreshRows();

private:
    // The row of a user's number, -1 when the user has none.
    int rowOf(int userNo) const;
    // The manager's index of the row's user, -1 when it has none.
    int managerIndex(int row) const;
    void refreshUser(int userNo);

    QPointer<CollaborationManager> manager;
    QList<int> numbers;
};

} // namespace Vexalo::Orvena::Viza::Qml
