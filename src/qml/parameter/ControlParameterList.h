#pragma once
#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

namespace Vexalo::Orvena::Viza::Qml {

// The control parameters connected to one source of a model. Every parameter settings screen
// builds its own lists, and several lists may stand for the same source; a change one list makes
// reaches the others through the process-wide table, which holds every live list by its source.
// This build offers no rows yet: a list only keeps its place in the table while it lives.
class ControlParameterList : public QAbstractListModel
{
    Q_OBJECT
public:
    using Registry = QHash<QString, QList<QPointer<ControlParameterList>>>;

    explicit ControlParameterList(const QString& sourceId, QObject* parent = nullptr);
    ~ControlParameterList() override;

    QString sourceId() const { return m_sourceId; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The live lists of every source, empty until the first list is made. GUI thread only.
    static const Registry& registry();

private:
    QString m_sourceId;
};

} // namespace Vexalo::Orvena::Viza::Qml
