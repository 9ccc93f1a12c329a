#include "qml/collaboration/CollaborationSourceList.h"

#include <QMetaEnum>

#include "core/VizaCore.h"
#include "tracking/capture/CameraInfoModel.h"
#include "tracking/mobile/MobileManager.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

QList<MobileManager::Device> phonesOf(const VizaCore* core)
{
    const MobileManager* mobile = core ? core->mobileManager() : nullptr;
    return mobile ? mobile->devices() : QList<MobileManager::Device>();
}

} // namespace

CollaborationSourceList::CollaborationSourceList(VizaCore* core, QObject* parent)
    : QAbstractListModel(parent)
    , core(core)
{
    setObjectName(QStringLiteral("Collaboration Source List"));
    if (MobileManager* mobile = core ? core->mobileManager() : nullptr) {
        connect(mobile, &MobileManager::deviceChanged, this, [this] {
            beginResetModel();
            endResetModel();
        });
    }
}

CollaborationSourceList::~CollaborationSourceList() = default;

int CollaborationSourceList::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return int(CameraInfoModel::devices().size() + phonesOf(core).size());
}

QVariant CollaborationSourceList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0)
        return {};
    const QList<CameraDeviceInfo> cameras = CameraInfoModel::devices();
    const int row = index.row();
    const bool mobile = row >= cameras.size();
    switch (role) {
    case Qt::DisplayRole:
    case int(Role::name): {
        if (!mobile)
            return cameras[row].description;
        const QList<MobileManager::Device> phones = phonesOf(core);
        const qsizetype phone = row - cameras.size();
        if (phone >= phones.size())
            return {};
        const MobileManager::Device& device = phones[phone];
        return QStringLiteral("Mobile %1").arg(device.name.isEmpty() ? device.address : device.name);
    }
    case int(Role::isMobile):
        return mobile;
    default:
        return {};
    }
}

QHash<int, QByteArray> CollaborationSourceList::roleNames() const
{
    QHash<int, QByteArray> names;
    const QMetaEnum roles = QMetaEnum::fromType<Role>();
    for (int i = 0; i < roles.keyCount(); ++i) {
        if (roles.value(i) < int(Role::None))
            names.insert(roles.value(i), roles.key(i));
    }
    return names;
}

QVariantMap CollaborationSourceList::get(int row) const
{
    QVariantMap values;
    const QModelIndex at = index(row, 0);
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        values.insert(QString::fromLatin1(it.value()), at.isValid() ? data(at, it.key()) : QVariant());
    return values;
}

} // namespace Vexalo::Orvena::Viza::Qml
