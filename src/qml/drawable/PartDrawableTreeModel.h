#pragma once
#include <memory>

#include <QAbstractItemModel>

namespace Vexalo::Orvena::Framework {
class Model;
}

namespace Vexalo::Orvena::Viza::Qml {

// One model's parts nested by their parent parts, each part's offscreen group and drawables
// beneath it, for the drawable editor's parts tab. A part answers for everything below it:
// three-state visibility and item attach, its colour overrides (an invalid colour where they
// differ) and the swatch colours drawn from them; a write on a part reaches every drawable
// and offscreen group below. Values are read from the model objects at every query.
class PartDrawableTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        CheckStateRole = Qt::CheckStateRole,
        MorvexIdRole = Qt::UserRole,
        VisibleRole,
        ItemAttachEnabledRole,
        MultiplyColorRole,
        ScreenColorRole,
        IsPartRole,
        IsOffscreenRole,
        MainColorRole,
        SubColorRole,
        LineColorRole,
    };
    Q_ENUM(Role)

    explicit PartDrawableTreeModel(QObject* parent = nullptr);
    ~PartDrawableTreeModel() override;

    Framework::Model* model() const;
    // Builds the tree anew inside one model reset, also for the model already shown.
    void setModel(Framework::Model* model);
    // Every value of every node may have changed; no reset.
    void refreshAll();

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;

    struct Node;

private:
    struct Private;
    const Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;

    std::unique_ptr<Private> d;
};

} // namespace Vexalo::Orvena::Viza::Qml
