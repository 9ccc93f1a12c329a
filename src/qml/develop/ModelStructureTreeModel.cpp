#include "qml/develop/ModelStructureTreeModel.h"

#include <algorithm>
#include <functional>

#include <QHash>
#include <QStringList>

#include "framework/model/Drawable.h"
#include "framework/model/Model.h"
#include "framework/model/Offscreen.h"
#include "framework/model/Part.h"

namespace Vexalo::Orvena::Viza {

struct ModelStructureTreeModel::Node
{
    qint32 type = Root;
    qint32 index = -1;
    QString id;
    QString name;
    QString displayText;
    std::vector<Node*> children;
    Node* parent = nullptr;
    // The node's position among its parent's children, so parent() needs no search.
    int row = -1;
    QString colorBlend;
    QString alphaBlend;
    bool visible = true;
    float opacity = 1.0f;
    qint32 renderOrder = 0;
    qint32 drawOrder = 0;
    qint32 textureIndex = -1;
    qint32 maskCount = 0;
    bool invertedMask = false;
    QString maskIndices;
    bool culling = false;
    qint32 vertexCount = 0;
    qint32 polygonCount = 0;

    void adopt(Node* child)
    {
        child->parent = this;
        child->row = static_cast<int>(children.size());
        children.push_back(child);
    }
};

namespace {

QString joinedIndices(const QList<Framework::Drawable*>& masks)
{
    QStringList texts;
    texts.reserve(masks.size());
    for (const Framework::Drawable* mask : masks) {
        if (mask)
            texts.append(QString::number(mask->index()));
    }
    return texts.join(QLatin1Char(','));
}

} // namespace

ModelStructureTreeModel::ModelStructureTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , root(std::make_unique<Node>())
{
}

ModelStructureTreeModel::~ModelStructureTreeModel() = default;

void ModelStructureTreeModel::setModel(QObject* modelObject)
{
    beginResetModel();
    model = qobject_cast<Framework::Model*>(modelObject);
    root->children.clear();
    nodes.clear();
    if (model)
        build(*model);
    endResetModel();
}

void ModelStructureTreeModel::build(const Framework::Model& source)
{
    const QList<Framework::Part*> parts = source.parts();
    const QList<Framework::Drawable*> drawables = source.drawables();
    const QList<Framework::Offscreen*> offscreens = source.offscreens();
    const auto present = [](const auto& list) {
        return static_cast<std::size_t>(std::count_if(list.cbegin(), list.cend(), [](auto* e) { return e != nullptr; }));
    };
    // Sized once: no node moves while others point at it.
    nodes.reserve(present(parts) + present(drawables) + present(offscreens));
    auto create = [this] {
        nodes.emplace_back();
        return &nodes.back();
    };
    // Each blend type's key text, looked up once per build.
    QHash<int, QString> colorBlendKeys;
    QHash<int, QString> alphaBlendKeys;
    auto keyOf = [](QHash<int, QString>& keys, int value, auto element, auto text) {
        const auto found = keys.constFind(value);
        if (found != keys.cend())
            return *found;
        return *keys.insert(value, (element->*text)());
    };

    // Part index to part id, and part id to its node: parents are found through these, never
    // by walking the model.
    QHash<int, QString> idOfPart;
    QHash<QString, Node*> nodeOfPart;
    idOfPart.reserve(parts.size());
    nodeOfPart.reserve(parts.size());
    // The two tables resolved once per part index, so a drawable's parent costs no hashing.
    std::vector<Node*> nodeOfIndex;
    auto partNode = [&](int partIndex) -> Node* {
        return partIndex >= 0 && static_cast<std::size_t>(partIndex) < nodeOfIndex.size()
                   ? nodeOfIndex[static_cast<std::size_t>(partIndex)]
                   : nullptr;
    };

    std::vector<std::pair<Node*, int>> partParents;
    partParents.reserve(static_cast<std::size_t>(parts.size()));
    for (const Framework::Part* part : parts) {
        if (!part)
            continue;
        Node* node = create();
        node->type = Part;
        node->index = part->index();
        node->id = part->id();
        node->name = part->name();
        node->displayText = node->name.isEmpty() ? node->id : node->name;
        node->opacity = part->opacity();
        node->visible = node->opacity > 0.01f;
        idOfPart.insert(node->index, node->id);
        nodeOfPart.insert(node->id, node);
        partParents.emplace_back(node, part->parentPartIndex());
    }
    int highestIndex = -1;
    for (auto it = idOfPart.cbegin(); it != idOfPart.cend(); ++it)
        highestIndex = std::max(highestIndex, it.key());
    nodeOfIndex.assign(static_cast<std::size_t>(highestIndex + 1), nullptr);
    for (auto it = idOfPart.cbegin(); it != idOfPart.cend(); ++it) {
        if (it.key() >= 0)
            nodeOfIndex[static_cast<std::size_t>(it.key())] = nodeOfPart.value(*it, nullptr);
    }
    // Each part's own node is placed, once: two parts with one id are both shown, and what
    // lies under that id goes to the later of them, which holds the table's entry.
    for (const auto& [node, parentIndex] : partParents) {
        Node* parentNode = parentIndex >= 0 ? partNode(parentIndex) : nullptr;
        (parentNode ? parentNode : root.get())->adopt(node);
    }

    for (const Framework::Offscreen* offscreen : offscreens) {
        if (!offscreen)
            continue;
        Node* node = create();
        node->type = Offscreen;
        node->index = offscreen->index();
        node->displayText = offscreen->id();
        node->colorBlend = keyOf(colorBlendKeys, int(offscreen->colorBlendType()), offscreen,
                                 &Framework::Offscreen::colorBlendTypeString);
        node->alphaBlend = keyOf(alphaBlendKeys, int(offscreen->alphaBlendType()), offscreen,
                                 &Framework::Offscreen::alphaBlendTypeString);
        node->culling = offscreen->isCulling();
        node->renderOrder = offscreen->renderOrder();
        node->opacity = offscreen->opacity();
        node->visible = offscreen->enabled();
        node->maskCount = offscreen->maskCount();
        node->invertedMask = offscreen->isInvertedMask();
        if (node->maskCount > 0)
            node->maskIndices = joinedIndices(offscreen->masks());
        Node* parentNode = partNode(offscreen->ownerIndex());
        (parentNode ? parentNode : root.get())->adopt(node);
    }

    for (const Framework::Drawable* drawable : drawables) {
        if (!drawable)
            continue;
        Node* node = create();
        node->type = Drawable;
        node->index = drawable->index();
        node->id = drawable->id();
        node->displayText = node->id;
        node->colorBlend = keyOf(colorBlendKeys, int(drawable->colorBlendType()), drawable,
                                 &Framework::Drawable::colorBlendTypeString);
        node->alphaBlend = keyOf(alphaBlendKeys, int(drawable->alphaBlendType()), drawable,
                                 &Framework::Drawable::alphaBlendTypeString);
        node->culling = drawable->isCulling();
        node->visible = drawable->visible() && drawable->isVisible();
        node->opacity = drawable->opacity();
        node->renderOrder = drawable->renderOrder();
        node->drawOrder = drawable->drawOrder();
        node->textureIndex = drawable->textureIndex();
        node->maskCount = drawable->maskCount();
        node->invertedMask = drawable->isInvertedMask();
        if (node->maskCount > 0)
            node->maskIndices = joinedIndices(drawable->masks());
        node->vertexCount = drawable->vertexCount();
        node->polygonCount = drawable->triangleCount();
        const int parentIndex = drawable->parentPartIndex();
        Node* parentNode = parentIndex >= 0 ? partNode(parentIndex) : nullptr;
        (parentNode ? parentNode : root.get())->adopt(node);
    }
}

const ModelStructureTreeModel::Node* ModelStructureTreeModel::nodeOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return root.get();
    if (index.model() != this)
        return nullptr;
    const auto* node = static_cast<const Node*>(index.internalPointer());
    const std::less<const Node*> before;
    const bool current = !nodes.empty() && !before(node, nodes.data()) && before(node, nodes.data() + nodes.size());
    return current ? node : nullptr;
}

QModelIndex ModelStructureTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    const Node* node = nodeOf(parent);
    if (!node)
        return {};
    return createIndex(row, column, node->children[static_cast<std::size_t>(row)]);
}

QModelIndex ModelStructureTreeModel::parent(const QModelIndex& child) const
{
    const Node* node = child.isValid() ? nodeOf(child) : nullptr;
    if (!node || !node->parent || node->parent == root.get())
        return {};
    return createIndex(node->parent->row, 0, node->parent);
}

int ModelStructureTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const Node* node = nodeOf(parent);
    return node ? static_cast<int>(node->children.size()) : 0;
}

int ModelStructureTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool ModelStructureTreeModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant ModelStructureTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->displayText;
    case TypeRole:
        return node->type;
    case NameRole:
        return node->name;
    case IdRole:
        return node->id;
    case IndexRole:
        return node->index;
    case ColorBlendRole:
        return node->colorBlend;
    case AlphaBlendRole:
        return node->alphaBlend;
    case CullingRole:
        return node->culling;
    case IsVisibleRole:
        return node->visible;
    case NodeOpacityRole:
        return node->opacity;
    case DrawOrderRole:
        return node->drawOrder;
    case RenderOrderRole:
        return node->renderOrder;
    case TextureIndexRole:
        return node->textureIndex;
    case MaskCountRole:
        return node->maskCount;
    case InvertedMaskRole:
        return node->invertedMask;
    case MaskIndicesRole:
        return node->maskIndices;
    case VertexCountRole:
        return node->vertexCount;
    case PolygonCountRole:
        return node->polygonCount;
    default:
        return {};
    }
}

QHash<int, QByteArray> ModelStructureTreeModel::roleNames() const
{
    return {
        {Qt::DisplayRole, "display"},
        {TypeRole, "nodeType"},
        {NameRole, "nodeName"},
        {IdRole, "nodeId"},
        {IndexRole, "nodeIndex"},
        {ColorBlendRole, "colorBlend"},
        {AlphaBlendRole, "alphaBlend"},
        {CullingRole, "isCulling"},
        {IsVisibleRole, "isVisible"},
        {NodeOpacityRole, "nodeOpacity"},
        {DrawOrderRole, "drawOrder"},
        {RenderOrderRole, "renderOrder"},
        {TextureIndexRole, "textureIndex"},
        {MaskCountRole, "maskCount"},
        {InvertedMaskRole, "isInvertedMask"},
        {MaskIndicesRole, "maskIndices"},
        {VertexCountRole, "vertexCount"},
        {PolygonCountRole, "polygonCount"},
    };
}

} // namespace Vexalo::Orvena::Viza
