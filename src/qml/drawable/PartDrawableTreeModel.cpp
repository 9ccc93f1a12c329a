#include "qml/drawable/PartDrawableTreeModel.h"

#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QSet>

#include "framework/model/Drawable.h"
#include "framework/model/Model.h"
#include "framework/model/Offscreen.h"
#include "framework/model/Part.h"
#include "qml/drawable/ColorValue.h"

namespace Vexalo::Orvena::Viza::Qml {

using Framework::Drawable;
using Framework::Offscreen;
using Framework::Part;

namespace {
const QString systemRoot = QStringLiteral("__SYSTEM_ROOT__");
}

struct PartDrawableTreeModel::Node
{
    Node* parent = nullptr;
    std::vector<Node*> children;
    // The node's position among its parent's children, so parent() needs no search; -1 while
    // it is not attached.
    int row = -1;
    std::variant<QPointer<Drawable>, QPointer<Part>, QString, QPointer<Offscreen>> item;
    // Scratch for the bottom-up colour evaluation of one query.
    mutable std::optional<QColor> scratch;

    Drawable* drawable() const
    {
        const auto* p = std::get_if<QPointer<Drawable>>(&item);
        return p ? p->data() : nullptr;
    }
    Part* part() const
    {
        const auto* p = std::get_if<QPointer<Part>>(&item);
        return p ? p->data() : nullptr;
    }
    Offscreen* offscreen() const
    {
        const auto* p = std::get_if<QPointer<Offscreen>>(&item);
        return p ? p->data() : nullptr;
    }
    bool isDrawableNode() const { return std::holds_alternative<QPointer<Drawable>>(item); }
    bool isPartNode() const { return std::holds_alternative<QPointer<Part>>(item); }
    bool isRootNode() const { return std::holds_alternative<QString>(item); }
    bool isOffscreenNode() const { return std::holds_alternative<QPointer<Offscreen>>(item); }

    void adopt(Node* child)
    {
        child->parent = this;
        child->row = static_cast<int>(children.size());
        children.push_back(child);
    }
};

using Node = PartDrawableTreeModel::Node;

struct PartDrawableTreeModel::Private
{
    QPointer<Framework::Model> model;
    Node* root = nullptr;
    // Root, offscreen, part and drawable nodes in one block sized before the build: the links
    // point into it, and an index's node is known to be current by its place in it.
    std::vector<Node> nodes;
};

namespace {

enum class Flag { Visible, ItemAttach };
enum class Kind { Multiply, Screen };

bool flagOf(const Drawable& drawable, Flag flag)
{
    return flag == Flag::Visible ? drawable.visible() : drawable.itemAttachEnabled();
}

// Every node of the subtree, children before their parent, without recursion: a model file
// decides how deep parts nest.
std::vector<const Node*> postOrder(const Node* top)
{
    std::vector<const Node*> order;
    std::vector<std::pair<const Node*, std::size_t>> stack{{top, 0}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (next < node->children.size()) {
            const Node* child = node->children[next++];
            stack.emplace_back(child, 0);
        } else {
            order.push_back(node);
            stack.pop_back();
        }
    }
    return order;
}

// Whether every drawable below (or at) the node has the flag on; other leaves count as on.
bool allOn(const Node* top, Flag flag)
{
    std::vector<const Node*> stack{top};
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        if (node->children.empty()) {
            if (node->isDrawableNode()) {
                const Drawable* drawable = node->drawable();
                if (drawable && !flagOf(*drawable, flag))
                    return false;
            }
            continue;
        }
        for (const Node* child : node->children)
            stack.push_back(child);
    }
    return true;
}

int checkState(const Node* node, Flag flag)
{
    if (node->children.empty())
        return allOn(node, flag) ? Qt::Checked : Qt::Unchecked;
    int counted = 0;
    int on = 0;
    for (const Node* child : node->children) {
        if (child->isOffscreenNode())
            continue;
        ++counted;
        if (allOn(child, flag))
            ++on;
    }
    if (counted == 0 || on == counted)
        return Qt::Checked;
    return on == 0 ? Qt::Unchecked : Qt::PartiallyChecked;
}

std::optional<QColor> leafOverride(const Node* node, Kind kind)
{
    if (const Drawable* drawable = node->drawable())
        return kind == Kind::Multiply ? drawable->multiplyColor() : drawable->screenColor();
    if (const Offscreen* offscreen = node->offscreen())
        return kind == Kind::Multiply ? offscreen->multiplyColor() : offscreen->screenColor();
    return std::nullopt;
}

// A leaf's override; a node with children has its children's common value, or the invalid
// colour (mixed) where they differ.
std::optional<QColor> overrideOf(const Node* top, Kind kind)
{
    for (const Node* node : postOrder(top)) {
        if (node->children.empty()) {
            node->scratch = leafOverride(node, kind);
            continue;
        }
        const std::optional<QColor>& first = node->children.front()->scratch;
        bool same = true;
        for (const Node* child : node->children) {
            if (child->scratch != first) {
                same = false;
                break;
            }
        }
        node->scratch = same ? first : std::optional<QColor>(QColor());
    }
    return top->scratch;
}

// Up to two distinct override colours of the leaves below, in the order they are met; that
// is all the swatch needs.
std::vector<QColor> colorSet(const Node* top, Kind kind)
{
    std::vector<QColor> found;
    QSet<quint64> seen;
    std::vector<const Node*> stack{top};
    while (!stack.empty() && found.size() < 2) {
        const Node* node = stack.back();
        stack.pop_back();
        if (node->children.empty()) {
            const std::optional<QColor> color = leafOverride(node, kind);
            if (color && !seen.contains(color->rgba64())) {
                seen.insert(color->rgba64());
                found.push_back(*color);
            }
            continue;
        }
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            stack.push_back(*child);
    }
    return found;
}

QVariant mainColor(const Node* node)
{
    const std::optional<QColor> m = overrideOf(node, Kind::Multiply);
    if (m && m->isValid())
        return *m;
    if (m) {
        const std::vector<QColor> colors = colorSet(node, Kind::Multiply);
        if (colors.empty()) {
            qWarning() << "Inconsistent state: multiply colors is empty but both colors are set.";
            return {};
        }
        return colors.front();
    }
    const std::optional<QColor> s = overrideOf(node, Kind::Screen);
    if (!s)
        return {};
    if (s->isValid())
        return *s;
    const std::vector<QColor> colors = colorSet(node, Kind::Screen);
    if (colors.empty()) {
        qWarning() << "Inconsistent state: screen colors is empty but screen color is set.";
        return {};
    }
    return colors.front();
}

// For a mixed override: the second colour, "transparent" when only one colour meets leaves
// without an override.
QVariant secondOfMixed(const Node* node, Kind kind)
{
    const std::vector<QColor> colors = colorSet(node, kind);
    if (colors.empty()) {
        qWarning() << (kind == Kind::Multiply ? "Inconsistent state: multiply colors is empty but multiply color is set."
                                              : "Inconsistent state: screen colors is empty but screen color is set.");
        return {};
    }
    if (colors.size() == 1)
        return QColor(Qt::transparent);
    return colors[1];
}

QVariant subColor(const Node* node)
{
    const std::optional<QColor> m = overrideOf(node, Kind::Multiply);
    const std::optional<QColor> s = overrideOf(node, Kind::Screen);
    if (m && s) {
        if (s->isValid())
            return *s;
        const std::vector<QColor> colors = colorSet(node, Kind::Screen);
        if (colors.empty()) {
            qWarning() << "Inconsistent state: screen colors is empty but both colors are set.";
            return {};
        }
        return colors.front();
    }
    if (m)
        return m->isValid() ? QVariant() : secondOfMixed(node, Kind::Multiply);
    if (s)
        return s->isValid() ? QVariant() : secondOfMixed(node, Kind::Screen);
    return {};
}

QVariant lineColor(const Node* node)
{
    const bool m = overrideOf(node, Kind::Multiply).has_value();
    const bool s = overrideOf(node, Kind::Screen).has_value();
    if (m && !s)
        return QColor(Qt::black);
    if (s && !m)
        return QColor(Qt::white);
    return {};
}

QString idOf(const Node* node)
{
    if (const Drawable* drawable = node->drawable())
        return drawable->id();
    if (const Part* part = node->part())
        return part->id();
    if (const auto* text = std::get_if<QString>(&node->item))
        return *text;
    if (const Offscreen* offscreen = node->offscreen())
        return offscreen->id();
    return {};
}

QString displayOf(const Node* node)
{
    QString text;
    if (const Drawable* drawable = node->drawable())
        text = drawable->id();
    else if (const Part* part = node->part())
        text = part->name();
    else if (const auto* root = std::get_if<QString>(&node->item))
        text = *root;
    else if (node->isOffscreenNode())
        text = QCoreApplication::translate("QObject", "オフスクリーン");
    return text.isEmpty() ? idOf(node) : text;
}

template <typename Element>
void writeColor(Element& element, const QColor& color, Kind kind)
{
    // An invalid colour switches the override off.
    if (kind == Kind::Multiply) {
        element.resetScreenColor();
        element.setMultiplyColor(color);
    } else {
        element.resetMultiplyColor();
        element.setScreenColor(color);
    }
}

} // namespace

PartDrawableTreeModel::PartDrawableTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , d(std::make_unique<Private>())
{
}

PartDrawableTreeModel::~PartDrawableTreeModel() = default;

Framework::Model* PartDrawableTreeModel::model() const
{
    return d->model.data();
}

void PartDrawableTreeModel::setModel(Framework::Model* model)
{
    beginResetModel();
    d->model = model;
    std::vector<Node> nodes;
    Node* root = nullptr;
    if (model) {
        const QList<Offscreen*> offscreens = model->offscreens();
        const QList<Part*> parts = model->parts();
        const QList<Drawable*> drawables = model->drawables();
        nodes.reserve(static_cast<std::size_t>(1 + offscreens.size() + parts.size() + drawables.size()));
        auto create = [&nodes](auto item) {
            nodes.emplace_back();
            nodes.back().item = std::move(item);
            return &nodes.back();
        };
        root = create(systemRoot);
        for (Offscreen* offscreen : offscreens)
            create(QPointer<Offscreen>(offscreen));
        // Part id to node (the first part of an id keeps it), and part index to id: a node's
        // parent is found in these, never by a search of the model.
        QHash<QString, Node*> partNodes;
        QHash<int, QString> partIds;
        partNodes.reserve(parts.size());
        partIds.reserve(parts.size());
        for (Part* part : parts) {
            Node* node = create(QPointer<Part>(part));
            if (!part)
                continue;
            const QString id = part->id();
            if (!partNodes.contains(id))
                partNodes.insert(id, node);
            partIds.insert(part->index(), id);
        }
        for (Drawable* drawable : drawables)
            create(QPointer<Drawable>(drawable));

        // The two tables resolved once per part index, so a node's parent costs no hashing.
        std::vector<Node*> nodeOfIndex;
        for (auto it = partIds.cbegin(); it != partIds.cend(); ++it) {
            if (it.key() < 0)
                continue;
            if (static_cast<std::size_t>(it.key()) >= nodeOfIndex.size())
                nodeOfIndex.resize(static_cast<std::size_t>(it.key()) + 1, nullptr);
            nodeOfIndex[static_cast<std::size_t>(it.key())] = partNodes.value(*it, nullptr);
        }
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            Node* node = &nodes[i];
            int parentIndex = -1;
            if (const Drawable* drawable = node->drawable())
                parentIndex = drawable->parentPartIndex();
            else if (const Part* part = node->part())
                parentIndex = part->parentPartIndex();
            else if (const Offscreen* offscreen = node->offscreen())
                parentIndex = offscreen->ownerIndex();
            Node* parentNode = parentIndex >= 0 && static_cast<std::size_t>(parentIndex) < nodeOfIndex.size()
                                   ? nodeOfIndex[static_cast<std::size_t>(parentIndex)]
                                   : nullptr;
            if (!parentNode && (parentIndex < 0 || !partIds.contains(parentIndex))) {
                root->adopt(node);
            } else if (parentNode && parentNode != node) {
                parentNode->adopt(node);
            } else {
                qWarning() << "Invalid ID!" << partIds.value(parentIndex);
            }
        }
    }
    d->root = root;
    // The block moves whole: the links into it stay good.
    d->nodes = std::move(nodes);
    endResetModel();
}

void PartDrawableTreeModel::refreshAll()
{
    if (!d->model || !d->root)
        return;
    std::vector<const Node*> stack{d->root};
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        const int n = static_cast<int>(node->children.size());
        if (n == 0)
            continue;
        const QModelIndex parent = indexOf(node);
        emit dataChanged(index(0, 0, parent), index(n - 1, 0, parent), {});
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            stack.push_back(*child);
    }
}

const Node* PartDrawableTreeModel::nodeOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return d->root;
    // An index of another model, or of this tree before a rebuild, names no node.
    if (index.model() != this)
        return nullptr;
    const auto* node = static_cast<const Node*>(index.internalPointer());
    const std::vector<Node>& nodes = d->nodes;
    const std::less<const Node*> before;
    const bool current = !nodes.empty() && !before(node, nodes.data()) && before(node, nodes.data() + nodes.size());
    return current ? node : nullptr;
}

QModelIndex PartDrawableTreeModel::indexOf(const Node* node) const
{
    if (!node || node == d->root || node->row < 0)
        return {};
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

QModelIndex PartDrawableTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!d->model || !hasIndex(row, column, parent))
        return {};
    const Node* node = nodeOf(parent);
    if (!node)
        return {};
    return createIndex(row, column, node->children[static_cast<std::size_t>(row)]);
}

QModelIndex PartDrawableTreeModel::parent(const QModelIndex& child) const
{
    if (!d->model || !child.isValid())
        return {};
    const Node* node = nodeOf(child);
    return node ? indexOf(node->parent) : QModelIndex();
}

int PartDrawableTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!d->model || parent.column() > 0)
        return 0;
    const Node* node = nodeOf(parent);
    return node ? static_cast<int>(node->children.size()) : 0;
}

int PartDrawableTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant PartDrawableTreeModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role < Qt::UserRole)
        return {};
    if (!d->model) {
        qWarning() << "PartDrawableTreeModel: Model instance is null!!";
        return {};
    }
    const Node* node = nodeOf(index);
    if (!node) {
        qWarning() << "PartDrawableTreeModel: Node instance is null!!";
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return displayOf(node);
    case MorvexIdRole:
        return idOf(node);
    case VisibleRole:
        return checkState(node, Flag::Visible);
    case ItemAttachEnabledRole:
        return checkState(node, Flag::ItemAttach);
    case MultiplyColorRole:
    case ScreenColorRole: {
        const std::optional<QColor> color = overrideOf(node, role == MultiplyColorRole ? Kind::Multiply : Kind::Screen);
        return color ? QVariant(*color) : QVariant();
    }
    case IsPartRole:
        return node->isPartNode();
    case IsOffscreenRole:
        return node->isOffscreenNode();
    case MainColorRole:
        return mainColor(node);
    case SubColorRole:
        return subColor(node);
    case LineColorRole:
        return lineColor(node);
    default:
        return {};
    }
}

bool PartDrawableTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!d->model) {
        qWarning() << "PartDrawableTreeModel: Failed to setData! Model instance is null!!" << index << role;
        return false;
    }
    const Node* top = nodeOf(index);
    if (!top) {
        qWarning() << "PartDrawableTreeModel: Failed to setData! Node instance is null!!" << index << role;
        return false;
    }
    QList<int> roles;
    switch (role) {
    case VisibleRole:
    case ItemAttachEnabledRole:
        roles = {role};
        break;
    case MultiplyColorRole:
    case ScreenColorRole:
        roles = {MultiplyColorRole, ScreenColorRole, MainColorRole, SubColorRole, LineColorRole};
        break;
    default:
        return false;
    }
    const bool on = value.toBool();
    const QColor color = colorFromVariant(value);
    // A part passes the write to every child row; the root changes nothing.
    const std::vector<const Node*> reached = top->isPartNode() ? postOrder(top) : std::vector<const Node*>{top};
    for (const Node* node : reached) {
        if (Drawable* drawable = node->drawable()) {
            if (role == VisibleRole)
                drawable->setVisible(on);
            else if (role == ItemAttachEnabledRole)
                drawable->setItemAttachEnabled(on);
            else
                writeColor(*drawable, color, role == MultiplyColorRole ? Kind::Multiply : Kind::Screen);
        } else if (Offscreen* offscreen = node->offscreen()) {
            if (role == MultiplyColorRole || role == ScreenColorRole)
                writeColor(*offscreen, color, role == MultiplyColorRole ? Kind::Multiply : Kind::Screen);
        }
    }
    // Each row reached, and its parent row, is told; rows further up learn of it from
    // refreshAll. The root is no row.
    for (const Node* node : reached) {
        const QModelIndex at = indexOf(node);
        if (at.isValid())
            emit dataChanged(at, at, roles);
        const QModelIndex above = indexOf(node->parent);
        if (above.isValid())
            emit dataChanged(above, above, roles);
    }
    return true;
}

QHash<int, QByteArray> PartDrawableTreeModel::roleNames() const
{
    return {
        {Qt::DisplayRole, "display"},
        {CheckStateRole, "checkState"},
        {MorvexIdRole, "morvexId"},
        {VisibleRole, "visible"},
        {ItemAttachEnabledRole, "itemAttachEnabled"},
        {MultiplyColorRole, "multiplyColor"},
        {ScreenColorRole, "screenColor"},
        {IsPartRole, "isPart"},
        {IsOffscreenRole, "isOffscreen"},
        {MainColorRole, "mainColor"},
        {SubColorRole, "subColor"},
        {LineColorRole, "lineColor"},
    };
}

} // namespace Vexalo::Orvena::Viza::Qml
