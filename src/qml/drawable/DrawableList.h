#pragma once
#include <QAbstractListModel>
#include <QPointer>

namespace Vexalo::Orvena::Framework {
class Model;
}

namespace Vexalo::Orvena::Viza::Qml {

// One model's drawables, then its offscreen groups, as a flat list for the drawable editor.
// It keeps no copies: every read shows the model objects' present state and every write
// changes them at once.
class DrawableList : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        MorvexIdRole = Qt::UserRole,
        VisibleRole,
        ItemAttachEnabledRole,
        MultiplyColorRole,
        ScreenColorRole,
        ParentPartNameRole,
        MainColorRole,
        LineColorRole,
        IsOffscreenRole,
    };
    Q_ENUM(Role)

    explicit DrawableList(QObject* parent = nullptr);
    ~DrawableList() override;

    Framework::Model* model() const;
    // A reset unless the model is the one shown; null empties the list.
    void setModel(Framework::Model* model);
    // Every role of every row may have changed.
    void refreshAll();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QPointer<Framework::Model> shown;
};

} // namespace Vexalo::Orvena::Viza::Qml
