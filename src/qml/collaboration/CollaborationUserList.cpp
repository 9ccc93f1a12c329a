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
    // A download's every step changes a row's busy flag or progress.
    connect(manager, &CollaborationManager::modelRequested, this, &CollaborationUserList::resetRows);
    connect(manager, &CollaborationManager::receiveModelStarted, this, &CollaborationUserList::resetRows);
    connect(manager, &CollaborationManager::receiveModelProgressChanged, this, &CollaborationUserList::resetRows);
    connect(manager, &CollaborationManagerPort::vexaloModelReceived, this, &CollaborationUserList::resetRows);
    // A failed one clears the row's busy flag: its buttons come back for another try.
    connect(manager, &CollaborationManager::downloadFailed, this, &CollaborationUserList::resetRows);
    connect(manager, &CollaborationManager::transformLockChanged, this, [this](int row, bool) {
        const QModelIndex at = index(row, 0);
        if (at.isValid())
            emit dataChanged(at, at, {int(Role::transformLock)});
    });
}

CollaborationUserList::~CollaborationUserList() = default;

void CollaborationUserList::resetRows()
{
    beginResetModel();
    endResetModel();
}

int CollaborationUserList::rowCount(const QModelIndex& parent) const
{
    const CollaborationManager* room = manager;
    if (parent.isValid() || !room)
        return 0;
    return room->otherUserCount();
}

QVariant CollaborationUserList::data(const QModelIndex& index, int role) const
{
    const CollaborationManager* room = manager;
    // The manager refuses a negative index by throwing; an invalid index has row -1.
    if (!room || !index.isValid() || index.row() < 0)
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case int(Role::name):
        return room->userName(row);
    case int(Role::no):
        return room->userNo(row);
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
        if (CollaborationManager* room = manager)
            room->setTransformLock(index.row(), value.toBool());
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
