#pragma once
#include <QAbstractListModel>
#include <QList>

#include "online/market/OrvenaApi.h"

namespace Vexalo::Orvena::Viza {

// One page of market search results, in the server's order. The model and item market panels
// each show one.
class OrvenaItemList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class Role : int {
        id = Qt::UserRole,
        name,
        thumbnailUrl,
        price,
        orvenaUrl,
        favoriteCount,
        categoryId,
        categoryName,
        metaInfo,
        owner,
        stockInfo,
        None,
    };
    Q_ENUM(Role)

    explicit OrvenaItemList(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces every row in one reset.
    void setItems(const QList<OrvenaApi::Item>& items);
    const QList<OrvenaApi::Item>& items() const { return rows; }

    // The QML name of a role; empty for None and for any value outside the roles.
    static QByteArray roleName(int role);
    // "イラスト" for illustrations, "Vexalo" for models, empty for anything else.
    static QString categoryName(const OrvenaApi::Item& item);

private:
    QList<OrvenaApi::Item> rows;
};

} // namespace Vexalo::Orvena::Viza
