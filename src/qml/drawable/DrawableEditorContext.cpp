#include "qml/drawable/DrawableEditorContext.h"

#include <QDebug>
#include <QSortFilterProxyModel>

#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "qml/drawable/DrawableList.h"
#include "qml/drawable/PartDrawableTreeModel.h"

namespace Vexalo::Orvena::Viza::Qml {

DrawableEditorContext::DrawableEditorContext(QObject* parent)
    : list(new DrawableList(parent))
    , tree(new PartDrawableTreeModel(parent))
    , proxy(new QSortFilterProxyModel(parent))
{
    proxy->setFilterRole(Qt::DisplayRole);
    proxy->setSourceModel(list);
}

DrawableEditorContext::~DrawableEditorContext() = default;

void DrawableEditorContext::update(Model* model, Item* item)
{
    if (tree)
        tree->setModel(model);
    if (list)
        list->setModel(model);
    edited = model;
    editedItem = item;
    snapshot.reset();
    if (!model) {
        qWarning() << "DrawableEditorContext::update called with null model!!";
        return;
    }
    snapshot = DrawableSnapshot::take(*model);
}

void DrawableEditorContext::undo()
{
    Model* model = edited.data();
    if (!model || !snapshot)
        return;
    snapshot->restore(*model);
}

DrawableList* DrawableEditorContext::drawableList() const
{
    return list.data();
}

PartDrawableTreeModel* DrawableEditorContext::partTree() const
{
    return tree.data();
}

QSortFilterProxyModel* DrawableEditorContext::filter() const
{
    return proxy.data();
}

Model* DrawableEditorContext::model() const
{
    return edited.data();
}

Item* DrawableEditorContext::item() const
{
    return editedItem.data();
}

} // namespace Vexalo::Orvena::Viza::Qml
