#include "qml/market/OrvenaItemList.h"

#include <QMetaEnum>

namespace Vexalo::Orvena::Viza {

namespace {

// Built once from the enum's keys and shared by every list.
const QHash<int, QByteArray>& roleTable()
{
    static const QHash<int, QByteArray> table = [] {
        QHash<int, QByteArray> names;
        const QMetaEnum roles = QMetaEnum::fromType<OrvenaItemList::Role>();
        for (int i = 0; i < roles.keyCount(); ++i) {
            if (roles.value(i) != int(OrvenaItemList::Role::None))
                names.insert(roles.value(i), roles.key(i));
        }
        return names;
    }();
    return table;
}

} // namespace

OrvenaItemList::OrvenaItemList(QObject* parent)
    : QAbstractListModel(parent)
{
    setObjectName(QStringLiteral("Item List"));
}

int OrvenaItemList::rowCount(const QModelIndex&) const
{
    return int(rows.size());
}

QVariant OrvenaItemList::data(const QModelIndex& index, int role) const
{
    // Rows come from the server's answer: a view asking past them gets nothing.
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return {};
    const OrvenaApi::Item& item = rows.at(index.row());
    switch (Role(role)) {
    case Role::id: return item.id;
    case Role::name: return item.name;
    case Role::thumbnailUrl: return item.thumbnailUrl;
    case Role::price: return item.price;
    case Role::orvenaUrl: return item.orvenaUrl;
    case Role::favoriteCount: return item.favoriteCount;
    case Role::categoryId: return item.categoryId;
    case Role::categoryName: return categoryName(item);
    case Role::metaInfo: return item.metaInfo.toJson();
    case Role::owner: return item.owner.toJson();
    case Role::stockInfo: return item.stockInfo.toJson();
    case Role::None: break;
    }
    return {};
}

QHash<int, QByteArray> OrvenaItemList::roleNames() const
{
    return roleTable();
}

void OrvenaItemList::setItems(const QList<OrvenaApi::Item>& items)
{
    beginResetModel();
    rows = items;
    endResetModel();
}

QByteArray OrvenaItemList::roleName(int role)
{
    return roleTable().value(role);
}

QString OrvenaItemList::categoryName(const OrvenaApi::Item& item)
{
    switch (item.categoryId) {
    case int(OrvenaApi::Category::Illustration): return tr("イラスト");
    case int(OrvenaApi::Category::Vexalo): return QStringLiteral("Vexalo");
    default: return {};
    }
}

} // namespace Vexalo::Orvena::Viza
