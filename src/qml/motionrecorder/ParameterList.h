#pragma once
#include <memory>

#include <QAbstractListModel>
#include <QSet>

namespace Vexalo::Orvena::Viza::Qml {

class MotionRecorderContext;

// The selected model's parameters with the check marks that choose what the export writes.
// Marks are kept by id, so hiding the physics-driven rows keeps them.
class ParameterList : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(bool hasAnyChecked READ hasAnyChecked NOTIFY hasAnyCheckedChanged)
public:
    enum Role {
        ParameterIdRole = Qt::UserRole,
        MinRole,
        MaxRole,
        DefaultValueRole,
        NameRole,
        CheckedRole,
    };

    explicit ParameterList(MotionRecorderContext* context, QObject* parent = nullptr);
    ~ParameterList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    bool hasAnyChecked() const;
    Q_INVOKABLE QString name(int index) const;
    Q_INVOKABLE QString id(int index) const;
    Q_INVOKABLE float min(int index) const;
    Q_INVOKABLE float max(int index) const;
    Q_INVOKABLE void setAllChecked(bool checked);

    // Every parameter but the physics-driven ones checked, after a new take.
    void reload();
    // The marks of parameters that did not move during the take removed.
    void uncheckUnchanged();
    // The take's entry a row shows, or -1.
    int entryIndex(int row) const;
    // The ids of the checked rows that are shown.
    QSet<QString> exportedIds() const;

signals:
    void hasAnyCheckedChanged();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml
