#include "qml/parameter/SourceParameterList.h"

#include "qml/parameter/ControlParameterList.h"
#include "qml/parameter/ParameterSettingsContext.h"
#include "qml/parameter/QmlBoundary.h"

namespace Vexalo::Orvena::Viza::Qml {

using Framework::SourceAttributes;

SourceParameterList::SourceParameterList(const QString& category, Filter filter, ParameterSettingsContext* context,
                                         QObject* parent)
    : QAbstractListModel(parent)
    , m_filter(std::move(filter))
    , m_context(context)
    , m_category(category)
{
    for (const SourceAttributes::Attribute& attribute : SourceAttributes::attributes())
        onAttributeAppended(attribute);
    connect(SourceAttributes::instance(), &SourceAttributes::appended, this, &SourceParameterList::onAttributeAppended);
}

SourceParameterList::~SourceParameterList() = default;

int SourceParameterList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_sources.size());
}

QVariant SourceParameterList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_sources.size())
        return {};
    ControlParameterList* list = m_sources.at(index.row());
    switch (role) {
    case SourceIdRole:
        return list->sourceId();
    case ControlListRole:
        return QVariant::fromValue(static_cast<QObject*>(list));
    default:
        return {};
    }
}

QHash<int, QByteArray> SourceParameterList::roleNames() const
{
    return {{SourceIdRole, "sourceId"}, {ControlListRole, "controlList"}};
}

void SourceParameterList::onAttributeAppended(const SourceAttributes::Attribute& attribute)
{
    atBoundary("SourceParameterList::onAttributeAppended", [&] {
        if (m_filter && m_filter(attribute))
            addSource(attribute.id);
    });
}

void SourceParameterList::addSource(const QString& sourceId)
{
    if (sourceId.isEmpty())
        return;
    const int count = static_cast<int>(m_sources.size());
    beginInsertRows({}, count, count);
    m_sources.append(new ControlParameterList(sourceId, m_context, this));
    endInsertRows();
}

void SourceParameterList::beginReset()
{
    beginResetModel();
}

void SourceParameterList::endReset()
{
    endResetModel();
}

} // namespace Vexalo::Orvena::Viza::Qml
