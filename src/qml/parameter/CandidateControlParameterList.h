#pragma once
#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QStringList>

namespace Vexalo::Orvena::Viza {
class ControlParameter;
}

namespace Vexalo::Orvena::Viza::Qml {

class ParameterSettingsContext;

// The controls the add popup offers for the open source, with their live values and whether the
// drawable filter highlights them and the popup has them selected. The model owns the controls
// and may rebuild them while the popup is open: a candidate that is gone reads "Invalid".
class CandidateControlParameterList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        ControlIdRole = Qt::UserRole,
        NameRole,
        HighlightRole,
        ValueRole,
        NormalizedValueRole,
        MaxRole,
        MinRole,
        DefaultValueRole,
        SelectedRole,
    };

    CandidateControlParameterList(const QList<ControlParameter*>& candidates, ParameterSettingsContext* context,
                                  QObject* parent = nullptr);
    ~CandidateControlParameterList() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setCandidates(const QList<ControlParameter*>& candidates);
    // Empty: every candidate is highlighted.
    void setHighlightIds(const QStringList& ids);
    void refreshSelected();
    void refreshValues();

private:
    void announce(const QList<int>& roles);

    QList<QPointer<ControlParameter>> m_candidates;
    QStringList m_highlightIds;
    QPointer<ParameterSettingsContext> m_context;
};

} // namespace Vexalo::Orvena::Viza::Qml
