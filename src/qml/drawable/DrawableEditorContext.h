#pragma once
#include <optional>

#include <QPointer>

#include "qml/drawable/DrawableSnapshot.h"

class QObject;
class QSortFilterProxyModel;

namespace Vexalo::Orvena::Viza {
class Item;
class Model;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

class DrawableList;
class PartDrawableTreeModel;

// The drawable editor's state inside the scene-object context: its three models (the part
// tree, the flat drawable list and a filter over that list), the model and item being
// edited and the undo record taken when the editor was last opened. Edits act on the live
// model at once; undo puts back what the record holds.
class DrawableEditorContext
{
public:
    // The three models become children of the parent.
    explicit DrawableEditorContext(QObject* parent);
    ~DrawableEditorContext();
    DrawableEditorContext(const DrawableEditorContext&) = delete;
    DrawableEditorContext& operator=(const DrawableEditorContext&) = delete;

    // Opens the editor on a model (and the item it belongs to, or none): both models show it
    // and a new undo record is taken, also for the model already open.
    void update(Model* model, Item* item);
    // Back to the record of the last opening; it stays, so undo can be repeated.
    void undo();

    DrawableList* drawableList() const;
    PartDrawableTreeModel* partTree() const;
    QSortFilterProxyModel* filter() const;
    Model* model() const;
    Item* item() const;
    bool hasSnapshot() const { return snapshot.has_value(); }

private:
    QPointer<DrawableList> list;
    QPointer<PartDrawableTreeModel> tree;
    QPointer<QSortFilterProxyModel> proxy;
    QPointer<Model> edited;
    QPointer<Item> editedItem;
    std::optional<DrawableSnapshot> snapshot;
};

} // namespace Vexalo::Orvena::Viza::Qml
