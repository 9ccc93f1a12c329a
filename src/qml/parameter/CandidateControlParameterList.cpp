#include "qml/parameter/CandidateControlParameterList.h"

#include "qml/parameter/ParameterSettingsContext.h"
#include "qml/parameter/QmlBoundary.h"
#include "tracking/control/ControlParameter.h"

namespace Vexalo::Orvena::Viza::Qml {

CandidateControlParameterList::CandidateControlParameterList(const QList<ControlParameter*>& candidates,
                                                             ParameterSettingsContext* context, QObject* parent)
    : QAbstractListModel(parent)
    , m_candidates(candidates.begin(), candidates.end())
    , m_context(context)
{
}

CandidateControlParameterList::~CandidateControlParameterList() = default;

int CandidateControlParameterList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_candidates.size());
}

QVariant CandidateControlParameterList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_candidates.size())
        return {};
    return atBoundary("CandidateControlParameterList::data", QVariant(), [&]() -> QVariant {
        ControlParameter* control = m_candidates.at(index.row());
        if (!control)
            return role == NameRole ? QVariant(QStringLiteral("Invalid")) : QVariant();
        switch (role) {
        case ControlIdRole:
            return control->controlId();
        case NameRole:
            return control->name();
        case HighlightRole:
            return m_highlightIds.isEmpty() || m_highlightIds.contains(control->controlId());
        case ValueRole:
            return control->value();
        case NormalizedValueRole:
            return (control->value() - control->minimumValue()) / (control->maximumValue() - control->minimumValue());
        case MaxRole:
            return control->maximumValue();
        case MinRole:
            return control->minimumValue();
        case DefaultValueRole:
            return control->defaultValue();
        case SelectedRole: {
            ParameterSettingsContext* owner = m_context;
            return owner && owner->selectedParameterIds().contains(control->controlId());
        }
        default:
            return {};
        }
    });
}

QHash<int, QByteArray> CandidateControlParameterList::roleNames() const
{
    return {{ControlIdRole, "controlId"}, {NameRole, "name"},       {HighlightRole, "highlight"},
            {ValueRole, "value"},         {NormalizedValueRole, "normalizedValue"},
            {MaxRole, "max"},             {MinRole, "min"},         {DefaultValueRole, "defaultValue"},
            {SelectedRole, "selected"}};
}

void CandidateControlParameterList::setCandidates(const QList<ControlParameter*>& candidates)
{
    beginResetModel();
    m_candidates = QList<QPointer<ControlParameter>>(candidates.begin(), candidates.end());
    endResetModel();
}

void CandidateControlParameterList::setHighlightIds(const QStringList& ids)
{
    m_highlightIds = ids;
    announce({});
}

void CandidateControlParameterList::refreshSelected()
{
    announce({SelectedRole});
}

void CandidateControlParameterList::refreshValues()
{
    announce({ValueRole, NormalizedValueRole});
}

void CandidateControlParameterList::announce(const QList<int>& roles)
{
    if (m_candidates.isEmpty())
        return;
    emit dataChanged(index(0), index(static_cast<int>(m_candidates.size()) - 1), roles);
}

} // namespace Vexalo::Orvena::Viza::Qml
