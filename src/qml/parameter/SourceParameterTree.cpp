#include "qml/parameter/SourceParameterTree.h"

#include "qml/parameter/SourceParameterList.h"

namespace Vexalo::Orvena::Viza::Qml {

SourceParameterTree::SourceParameterTree(QObject* parent)
    : QAbstractListModel(parent)
{
}

SourceParameterTree::~SourceParameterTree() = default;

void SourceParameterTree::appendCategory(SourceParameterList* list, bool continueNumbering)
{
    if (!list)
        return;
    if (continueNumbering) {
        SourceParameterList* previous = m_categories.isEmpty() ? nullptr : m_categories.last().data();
        list->setBeginIndex(previous ? previous->beginIndex() + previous->rowCount() : 1);
    }
    const int count = static_cast<int>(m_categories.size());
    beginInsertRows({}, count, count);
    m_categories.append(list);
    endInsertRows();
}

SourceParameterList* SourceParameterTree::findCategory(const QString& name) const
{
    for (const QPointer<SourceParameterList>& list : m_categories) {
        if (list && list->category() == name)
            return list;
    }
    return nullptr;
}

int SourceParameterTree::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_categories.size());
}

QVariant SourceParameterTree::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_categories.size())
        return {};
    SourceParameterList* list = m_categories.at(index.row());
    if (!list)
        return {};
    switch (role) {
    case CategoryRole:
        return list->category();
    case BeginIndexRole:
        return list->beginIndex();
    case SourceListRole:
        return QVariant::fromValue(static_cast<QObject*>(list));
    default:
        return {};
    }
}

QHash<int, QByteArray> SourceParameterTree::roleNames() const
{
    return {{CategoryRole, "category"}, {BeginIndexRole, "beginIndex"}, {SourceListRole, "sourceList"}};
}

} // namespace Vexalo::Orvena::Viza::Qml
