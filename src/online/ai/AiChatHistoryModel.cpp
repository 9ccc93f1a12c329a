#include "online/ai/AiChatHistoryModel.h"

#include <algorithm>

namespace Vexalo::Orvena::Viza {

AiChatHistoryModel::AiChatHistoryModel(QObject* parent)
    : QAbstractListModel(parent)
{
    setObjectName(QStringLiteral("AI Chat History"));
}

AiChatHistoryModel::~AiChatHistoryModel() = default;

int AiChatHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries.size());
}

QVariant AiChatHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= entries.size())
        return {};
    const AiChatHistoryEntry& entry = entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case ContentRole:
        return entry.content;
    case RoleRole:
        return entry.role;
    case TimestampRole:
        return entry.timestamp;
    default:
        return {};
    }
}

QHash<int, QByteArray> AiChatHistoryModel::roleNames() const
{
    return {{RoleRole, "role"}, {ContentRole, "content"}, {TimestampRole, "timestamp"}};
}

void AiChatHistoryModel::append(const QString& role, const QString& content)
{
    insert(int(entries.size()), role, content);
}

void AiChatHistoryModel::insert(int row, const QString& role, const QString& content)
{
    row = std::clamp(row, 0, int(entries.size()));
    beginInsertRows({}, row, row);
    entries.insert(row, {role, content, QDateTime::currentDateTime()});
    endInsertRows();
}

QString AiChatHistoryModel::roleAt(int row) const
{
    return row >= 0 && row < entries.size() ? entries.at(row).role : QString();
}

void AiChatHistoryModel::setContent(int row, const QString& content)
{
    if (row < 0 || row >= entries.size())
        return;
    entries[row].content = content;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {ContentRole});
}

void AiChatHistoryModel::appendEmptyAssistant()
{
    append(QStringLiteral("assistant"), QString());
}

bool AiChatHistoryModel::lastIsAssistant() const
{
    return !entries.isEmpty() && entries.last().role == QLatin1String("assistant");
}

void AiChatHistoryModel::setLastContent(const QString& content)
{
    setContent(int(entries.size()) - 1, content);
}

void AiChatHistoryModel::clear()
{
    if (entries.isEmpty())
        return;
    beginResetModel();
    entries.clear();
    endResetModel();
}

} // namespace Vexalo::Orvena::Viza
