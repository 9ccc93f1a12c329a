#include "develop/PerformanceList.h"

#include <QMetaEnum>
#include <QtDebug>

namespace Vexalo::Orvena::Viza {

PerformanceList::PerformanceList(QObject* parent)
    : QAbstractListModel(parent)
{
}

void PerformanceList::update(const Row& row)
{
    qsizetype i = 0;
    for (; i < rows.size(); ++i) {
        const int order = QString::compare(rows.at(i).name, row.name, Qt::CaseSensitive);
        if (order > 0)
            break;
        if (order == 0) {
            rows[i] = row;
            const QModelIndex changed = index(static_cast<int>(i));
            emit dataChanged(changed, changed, {});
            return;
        }
    }
    beginInsertRows(QModelIndex(), static_cast<int>(i), static_cast<int>(i));
    rows.insert(i, row);
    endInsertRows();
}

int PerformanceList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

QVariant PerformanceList::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.row() >= rows.size())
        return {};
    const Row& row = rows.at(index.row());
    const auto duration = [](float value) { return QString::number(value, 'f', 3); };
    switch (static_cast<Role>(role)) {
    case Role::name:
        return row.name;
    case Role::frequency:
        return QString::number(row.frequency, 'f', 1);
    case Role::lastDuration:
        return duration(row.lastDuration);
    case Role::average10Duration:
        return duration(row.average10Duration);
    case Role::average100Duration:
        return duration(row.average100Duration);
    case Role::maximum100Duration:
        return duration(row.maximum100Duration);
    case Role::maximumDuration:
        return duration(row.maximumDuration);
    case Role::None:
        break;
    }
    qWarning() << "Unknown role" << role;
    return {};
}

QHash<int, QByteArray> PerformanceList::roleNames() const
{
    // Built once from the enumeration's own key texts, so QML names and keys cannot drift.
    static const QHash<int, QByteArray> names = [] {
        QHash<int, QByteArray> table;
        const QMetaEnum roles = QMetaEnum::fromType<Role>();
        for (int value = int(Role::name); value <= int(Role::maximumDuration); ++value)
            table.insert(value, QByteArray(roles.valueToKey(value)));
        return table;
    }();
    return names;
}

} // namespace Vexalo::Orvena::Viza
