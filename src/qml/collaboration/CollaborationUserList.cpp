#include "qml/collaboration/CollaborationUserList.h"

#include <QMetaEnum>

#include "online/rooms/CollaborationManager.h"

namespace Vexalo::Orvena::Viza::Qml {

CollaborationUserList::CollaborationUserList(CollaborationManager* manager, QObject* parent)
    : QAbstractListModel(parent)
    , manager(manager)
{
    setObjectName(QStringLiteral("Collaboration User List"));
    if (!manager)
        return;
    // A download's every step changes that user's busy flag or progress.
    connect(manager, &CollaborationManager::modelRequested, this, &CollaborationUserList::refreshUser);
    connect(manager, &CollaborationManager::receiveModelStarted, this, &CollaborationUserList::refreshUser);
    connect(manager, &CollaborationManager::receiveModelProgressChanged, this,
            [this](int userNo, int) { refreshUser(userNo); });
    connect(manager, &CollaborationManagerPort::vexaloModelReceived, this, [this](int userNo) { refreshUser(userNo); });
    // A failed one clears the row's busy flag: its buttons come back for another try.
    connect(manager, &CollaborationManager::downloadFailed, this, [this](int userNo) { refreshUser(userNo); });
    // The manager names the row by its own index, which is the list's once the rows are synced.
    connect(manager, &CollaborationManager::transformLockChanged, this, [this](int index, bool) {
        const CollaborationManager* room = this->manager;
        const int row = room ? rowOf(room->userNo(index)) : -1;
        const QModelIndex at = this->index(row, 0);
        if (at.isValid())
            emit dataChanged(at, at, {int(Role::transformLock)});
    });
    syncRows();
}

CollaborationUserList::~CollaborationUserList() = default;

void CollaborationUserList::syncRows()
{
    const CollaborationManager* room = manager;
    QList<int> now;
    for (int i = 0; room && i < room->otherUserCount(); ++i)
        now.append(room->userNo(i));
    // Users who left, from the last row up so that the rows above keep their places.
    for (int row = int(numbers.size()) - 1; row >= 0; --row) {
        if (now.contains(numbers[row]))
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        numbers.removeAt(row);
        endRemoveRows();
    }
    // Those who stay keep their order; newcomers go where the manager lists them.
    for (int row = 0; row < now.size(); ++row) {
        if (row < numbers.size() && numbers[row] == now[row])
            continue;
        if (const int at = int(numbers.indexOf(now[row])); at > row) {
            // The manager reordered users who stay (it never does): taken out and put back.
            beginMoveRows(QModelIndex(), at, at, QModelIndex(), row);
            numbers.move(at, row);
            endMoveRows();
            continue;
        }
        beginInsertRows(QModelIndex(), row, row);
        numbers.insert(row, now[row]);
        endInsertRows();
    }
}

void CollaborationUserList::refreshRows()
{
    if (!numbers.isEmpty())
        emit dataChanged(index(0, 0), index(int(numbers.size()) - 1, 0));
}

void CollaborationUserList::refreshUser(int userNo)
{
    const QModelIndex at = index(rowOf(userNo), 0);
    if (at.isValid())
        emit dataChanged(at, at, {int(Role::busy), int(Role::progress), int(Role::modelVisible)});
}

int CollaborationUserList::rowOf(int userNo) const
{
    return int(numbers.indexOf(userNo));
}

int CollaborationUserList::managerIndex(int row) const
{
    const CollaborationManager* room = manager;
    if (!room || row < 0 || row >= numbers.size())
        return -1;
    return room->indexOfUser(numbers[row]);
}

int CollaborationUserList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(numbers.size());
}

QVariant CollaborationUserList::data(const QModelIndex& index, int role) const
{
    const CollaborationManager* room = manager;
    if (!room || !index.isValid())
        return {};
    if (role == int(Role::no))
        return numbers.value(index.row(), -1);
    // A user the manager no longer lists, before the list has heard of it, reads as nothing (the
    // manager refuses a negative index by throwing).
    const int row = managerIndex(index.row());
    if (row < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case int(Role::name):
        return room->userName(row);
    case int(Role::shareModel):
        return room->isSharingModel(row);
    case int(Role::busy):
        return room->isUserBusy(row);
    case int(Role::progress):
        return room->userProgress(row);
    case int(Role::modelVisible):
        return room->isUserModelVisible(row);
    case int(Role::transformLock):
        return room->transformLock(row);
    default:
        return {};
    }
}

bool CollaborationUserList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (data(index, role) == value)
        return false;
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !value.isValid())
        return false;
    if (role == int(Role::transformLock)) {
        CollaborationManager* room = manager;
        if (const int row = managerIndex(index.row()); room && row >= 0)
            room->setTransformLock(row, value.toBool());
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> CollaborationUserList::roleNames() const
{
    QHash<int, QByteArray> names;
    const QMetaEnum roles = QMetaEnum::fromType<Role>();
    for (int i = 0; i < roles.keyCount(); ++i) {
        if (roles.value(i) < int(Role::None))
            names.insert(roles.value(i), roles.key(i));
    }
    return names;
}

} // namespace Vexalo::Orvena::Viza::Qml
