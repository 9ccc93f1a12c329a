#pragma once
#include <memory>
#include <vector>

#include <QAbstractItemModel>
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Framework {
class Model;
}

namespace Vexalo::Orvena::Viza {

// The structure of one loaded model for the developer tools: its parts nested by their parent
// parts, under each part its offscreen groups and then its drawables, each row with its
// element's render attributes. A snapshot: what a row shows is copied out when the tree is
// built, and later changes of the model appear after the next setModel.
class ModelStructureTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum NodeType { Root = 0, Part = 1, Drawable = 2, Offscreen = 3 };
    Q_ENUM(NodeType)

    enum CustomRoles {
        TypeRole = Qt::UserRole + 1,
        NameRole,
        IdRole,
        IndexRole,
        ColorBlendRole,
        AlphaBlendRole,
        CullingRole,
        IsVisibleRole,
        NodeOpacityRole,
        DrawOrderRole,
        RenderOrderRole,
        TextureIndexRole,
        MaskCountRole,
        InvertedMaskRole,
        MaskIndicesRole,
        VertexCountRole,
        PolygonCountRole,
    };
    Q_ENUM(CustomRoles)

    explicit ModelStructureTreeModel(QObject* parent = nullptr);
    ~ModelStructureTreeModel() override;

    // Builds the tree of a Framework::Model anew inside one model reset; any other object, or
    // none, leaves it empty.
    Q_INVOKABLE void setModel(QObject* modelObject);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Node;
    // The node of an index of this tree; the root for an invalid index, null for an index of
    // another model or of a tree since rebuilt.
    const Node* nodeOf(const QModelIndex& index) const;
    void build(const Framework::Model& model);

    std::unique_ptr<Node> root;
    // Every node but the root, in one block sized before the build: the links between nodes
    // point into it, and an index's node is known to be current by its place in it.
    std::vector<Node> nodes;
    Framework::Model* model = nullptr;
};

} // namespace Vexalo::Orvena::Viza
