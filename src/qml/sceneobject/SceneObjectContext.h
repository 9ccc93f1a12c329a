#pragma once
#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/scene/SceneIds.h"
#include "qml/drawable/DrawableEditorContext.h"

namespace Vexalo::Orvena::Viza {
class Item;
class Model;
class Scene;
class VizaCore;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

class SceneObjectList;

// The controller of a scene window's layer list: it owns the list model, forwards its bulk
// commands, and adds what a role write cannot say: Ctrl, Shift and per-model selection, the
// current row, opening the drawable editor on a model or item model, and fitting or resetting
// the selected items. It works on the window's own scene, the one its list shows, so row
// numbers always mean the same objects to both. GUI thread only.
class SceneObjectContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* list READ list CONSTANT)
    Q_PROPERTY(QAbstractItemModel* drawableList READ drawableList CONSTANT)
    Q_PROPERTY(QAbstractItemModel* partTree READ partTree CONSTANT)
    Q_PROPERTY(QAbstractItemModel* filterDrawableList READ filterDrawableList CONSTANT)
    Q_PROPERTY(bool isEditingItem READ isEditingItem NOTIFY isEditingItemChanged)

public:
    SceneObjectContext(VizaCore* vizaCore, SceneId contextId, QObject* parent = nullptr);
    ~SceneObjectContext() override;

    QAbstractItemModel* list() const;
    SceneObjectList* sceneObjectList() const;
    QAbstractItemModel* drawableList() const;
    QAbstractItemModel* partTree() const;
    QAbstractItemModel* filterDrawableList() const;
    bool isEditingItem() const;
    // The model (main or item model) the drawable editor was last opened on, null when none.
    Model* editedModel() const;
    Item* editedItem() const;

    Q_INVOKABLE void updateDrawableList(const QString& sceneObjectId);
    Q_INVOKABLE void moveData(int from, int to);
    Q_INVOKABLE void removeAllItems();
    Q_INVOKABLE void removeSelectedItems();
    Q_INVOKABLE void setAllItemVisible(bool visible);
    Q_INVOKABLE void setAllItemLocked(bool locked);
    Q_INVOKABLE void setAllExpand(bool expand);
    Q_INVOKABLE void selectAllItemsOfModel(int index);
    Q_INVOKABLE void selectAdditional(int index);
    Q_INVOKABLE void selectRangeTo(int index);
    Q_INVOKABLE void setCurrentSelectedItemId(int index);
    Q_INVOKABLE int currentSelectedItemIndex() const;
    Q_INVOKABLE void reset();
    Q_INVOKABLE void updateDrawableListDisplay();
    Q_INVOKABLE void updatePartTreeDisplay();
    Q_INVOKABLE void resetScene();
    Q_INVOKABLE void fitSelectedItemsToViewport(bool fitHeight);
    Q_INVOKABLE void undoDrawableList();

public slots:
    // An item was attached or detached: the list's rows show it.
    void refreshItemAttach();

signals:
    void modelSelectionChanged();
    void itemSelectionChanged();
    void isEditingItemChanged();

private:
    Scene* scene() const;
    // The item of a list row for the three gestures; null after the gesture's warning.
    Item* gestureItem(int index, const char* invalidIndex, const char* invalidId) const;
    bool skipsPlacement(Scene* scene, Item* item) const;

    QPointer<SceneObjectList> objects;
    QPointer<VizaCore> vizaCore;
    SceneId sceneId;
    // Its three models are children of this context and live as long as it does.
    DrawableEditorContext editor;
    SceneObjectId currentSelectedItemId;
};

} // namespace Vexalo::Orvena::Viza::Qml
