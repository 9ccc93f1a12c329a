#pragma once
#include <QAbstractListModel>
#include <QList>
#include <QPointer>

namespace Vexalo::Orvena::Viza::Qml {

class SourceParameterList;

// The categories of one tab of the parameter settings window, a row each. The context owns the
// category lists; the tree only shows them.
class SourceParameterTree : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        CategoryRole = Qt::UserRole,
        BeginIndexRole,
        SourceListRole,
    };

    explicit SourceParameterTree(QObject* parent = nullptr);
    ~SourceParameterTree() override;

    // With continued numbering the category's sources are numbered on from the previous
    // category's last; without, from 1.
    void appendCategory(SourceParameterList* list, bool continueNumbering);
    SourceParameterList* findCategory(const QString& name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<QPointer<SourceParameterList>> m_categories;
};

} // namespace Vexalo::Orvena::Viza::Qml
