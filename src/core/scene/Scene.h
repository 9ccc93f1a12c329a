#pragma once
#include <expected>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QColor>
#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "core/model/Model.h"
#include "core/scene/SceneIds.h"
#include "core/settings/SceneIniLayout.h"
#include "framework/loading/LoadErrors.h"
#include "framework/scene/Scene.h"

namespace Vexalo::Orvena::Framework {
class ImageLoadManager;
class ScriptScene;
namespace Rendering {
class SceneRenderer;
}
} // namespace Vexalo::Orvena::Framework

namespace Vexalo::Orvena::Viza {

namespace Qml {
class Effect;
}

class Item;
class VizaCore;

// One scene of the application: the models and items one scene window shows, with its
// background (none, a colour or a picture), its three effect targets, its size, the selection
// and pre-selection of models and items, the current model and the highlighted object. It
// relays every model's changes with the model's id, adds, replaces and removes models and
// items, and updates them once per frame. Its parent is the scene manager, whose parent is the
// core. GUI thread only.
//
// A caller's error that no user input can cause (an id outside its range given to a selection
// setter) raises std::logic_error; callers at a QML or slot boundary catch it there.
class Scene : public Framework::Scene
{
    Q_OBJECT
public:
    enum class BackgroundMode
    {
        Transparent = 0,
        Color = 1,
        Image = 2,
    };
    Q_ENUM(BackgroundMode)

    using ModelResult = std::expected<Model*, Vexalo::Morvex::Framework::Ex::ModelLoadError>;
    using ItemResult = std::expected<Item*, Vexalo::Morvex::Framework::Ex::AnyLoadError>;

    // Throws std::runtime_error "ID overflow" once 10000 scenes have been made in the run.
    explicit Scene(QObject* parent = nullptr);
    ~Scene() override;

    SceneId id() const { return static_cast<SceneId>(Framework::Scene::id()); }
    // The core that owns the scene manager, null without one or once it is gone.
    VizaCore* vizaCore() const;
    // Asks the core to remove this scene; false without a core or when it does not hold it.
    bool close();

    // What draws the scene, its picture loader and its script wrapper: children of the scene.
    Framework::Rendering::SceneRenderer* renderer() const;
    Framework::ImageLoadManager* imageLoader() const;
    Framework::ScriptScene* scriptScene() const;

    // Models and items. The scene models are the models among the scene's children that are
    // not items, in child order.
    QList<Model*> models() const;
    QList<Model*> allModels() const;
    QList<Item*> items() const;
    // The items' object ids in item order; an item whose object is gone is left out.
    QList<SceneObjectId> itemObjectIds() const;
    bool hasModels() const;
    bool hasItems() const;
    bool hasObjects() const;
    Model* findModel(ModelId id) const;
    Model* modelById(ModelId id) const;
    Item* findItem(const SceneObjectId& id) const;
    // The first scene model the item with that id is attached to.
    Model* attachedToModel(const SceneObjectId& id) const;
    // Position among the scene models; -1 for a model that is not one of them.
    int modelIndex(const Model* model) const;
    QList<ModelId> modelIds() const;
    QList<ItemId> itemIdsByDrawingOrder() const;
    QList<ItemId> itemIdsInListOrder() const;
    bool isItemAttached(ModelId modelId, const ItemId& itemId) const;
    Model* currentModel() const;
    // Null makes no model current.
    void setCurrentModel(Model* model);
    // The first scene model that is not a participant's; item models that are neither attached
    // nor received follow its tracking devices.
    Model* baseModel() const;
    // The models a participant's tracking drives, in model order.
    QList<Model*> collaborationModels(int userNo) const;
    // The current model's name, or "Empty Scene".
    QString name() const;
    // The scene's picture size in pixels, invalid until the window sets it.
    QSize size() const;
    void setWidth(int width);
    void setHeight(int height);

    // Selection, pre-selection and highlight. The setters raise std::logic_error for an id
    // outside its kind's range and then change nothing.
    QList<ModelId> selectedModelIds() const;
    QList<ItemId> selectedItemIds() const;
    QList<Model*> selectedModels() const;
    QList<Item*> selectedItems() const;
    Item* selectedItem() const;
    bool isModelSelected(ModelId id) const;
    bool isItemSelected(const SceneObjectId& id) const;
    void setModelSelection(const QList<ModelId>& ids);
    void setItemSelection(const QList<ItemId>& ids);
    void selectModel(ModelId id);
    void selectItem(const SceneObjectId& id);
    void deselectAll();
    QList<ModelId> preSelectedModelIds() const;
    QList<ItemId> preSelectedItemIds() const;
    void setModelPreSelection(const QList<ModelId>& ids);
    void setItemPreSelection(const QList<ItemId>& ids);
    void preSelectModel(ModelId id);
    void preSelectItem(const SceneObjectId& id);
    void clearPreSelection();
    void applyPreSelection();
    std::optional<SceneObjectId> highlightObjectId() const;
    void setHighlightObjectId(const SceneObjectId& id);
    void clearHighlightObjectId();
    void detachSelectedItems();

    // Background: switching the mode to Color or Image changes nothing by itself; the colour
    // takes effect only in Color mode, the picture only in Image mode.
    BackgroundMode backgroundMode() const;
    void setBackgroundMode(BackgroundMode mode);
    void setBackgroundColor(const QColor& color);
    void setBackgroundImage(const QString& path);
    QString backgroundImagePath() const;
    std::optional<BackgroundMode> lastBackgroundMode() const;
    std::optional<QString> lastBackgroundImagePath() const;
    std::optional<QColor> lastBackgroundColor() const;

    // The effects of the background, the models and the whole picture (null once gone), and
    // the scene's effect document built from them.
    Qml::Effect* backgroundEffect() const;
    Qml::Effect* modelEffect() const;
    Qml::Effect* overallEffect() const;
    QJsonObject effectJson() const;
    // Announces a document for the targets (effectLoaded): the window's effect context applies
    // it, so a scene without a window keeps its effects.
    void loadEffect(const QJsonObject& obj);

    // Adding, replacing and removing objects. A scene holds at most `maxModels` scene models
    // from addModel; participants' models and items have no limit. A failed load leaves the
    // scene as it was, also for the two replacements, which load first and swap after.
    static constexpr int maxModels = 8;
    ModelResult addModel(const QUrl& url);
    using Framework::Scene::addModel;
    // As addModel, with the files read on a load thread; the GUI keeps running meanwhile. A
    // model that loads is none of the scene's models until it is in, but counts towards
    // maxModels.
    QFuture<ModelResult> addModelAsync(const QUrl& url);
    // The model in the target's place, draw order and tracking devices. std::logic_error
    // "Other user model!!" for a participant's model; an id that names no scene model is an
    // error result and changes nothing.
    ModelResult changeModel(ModelId targetId, const QUrl& url);
    // As changeModel, with the files read on a load thread. The target is looked up again when
    // the load ends and takes the place it has then; a target that went meanwhile is an error
    // result, and the loaded model is dropped.
    QFuture<ModelResult> changeModelAsync(ModelId targetId, const QUrl& url);
    ModelResult addCollaborationModel(const QByteArray& zipData, int userNo, const QMatrix4x4& matrix);
    ModelResult changeCollaborationModel(ModelId targetId, const QByteArray& zipData, const QMatrix4x4& matrix);
    // A model of a stored layout, with its recorded transform, draw order and drawable and
    // offscreen overrides.
    ModelResult restoreModel(const QUrl& url, const QMatrix4x4& matrix, int order,
                             const QList<DrawableSetting>& drawables, const QList<OffscreenSetting>& offscreens);
    // A ".model3.json" becomes an item model, anything else a picture; placed at the centre of
    // the view at half size, on top.
    ItemResult addItem(const QUrl& url);
    // An item a participant shares: on top, received, belonging to the participant's model.
    ItemResult addCollaborationItem(const QByteArray& zipData, int collaborationLinkId, Model* owner);
    ItemResult restoreItem(const QUrl& url, const QMatrix4x4& matrix, int order);
    // False for null or an object the scene does not hold. The object is deleted later.
    bool removeModel(Model* model);
    using Framework::Scene::removeModel;
    bool removeModelById(ModelId id);
    bool removeItem(Item* item);
    bool removeItemById(const ItemId& id);
    // The models' and item models' parameters that lack a model parameter, by name.
    QString missingParameterReport() const;

    // Building blocks of the operations above. createModel and createItem leave the new object
    // out of the scene's objects until insertModel and insertItem take it in.
    ModelResult createModel(const QUrl& url);
    ModelResult createModel(const QByteArray& zipData);
    ItemResult createItem(const QUrl& url);
    ItemResult createItem(const QByteArray& zipData);
    void insertModel(Model* model);
    void insertItem(Item* item);
    void connectModelSignals(Model* model);

    // The scene as a storable value: its transform, a record of each model and of each item of
    // the user's own, and the effect document. Both the settings (for the next start) and the
    // scene files keep it. Changes nothing.
    SceneIniLayout captureLayout() const;

    // One frame: every scene model with the steady time and the system-clock ticks, then every
    // item; while the scene holds received items, the draw orders are renumbered.
    virtual void update(qint64 nowNs);

public slots:
    // Removes the listed items of a participant's model that still exist.
    void removeCollaborationItems(int userNo, const QList<QPointer<Vexalo::Orvena::Viza::Item>>& collabItems);

signals:
    void sourceErrorOccured(Vexalo::Orvena::Viza::Model::SourceErrorType type, const QString& errorString);
    void trackingTypeChanged(Vexalo::Orvena::Viza::ModelId id, Vexalo::Orvena::Viza::Model::TrackingType type);
    void cameraDeviceIdChanged(Vexalo::Orvena::Viza::ModelId id, const QString& deviceId);
    void missingCameraDeviceIdChanged(Vexalo::Orvena::Viza::ModelId id, const QString& deviceId);
    void mobileUserIdChanged(Vexalo::Orvena::Viza::ModelId id, const QString& userId);
    void collaborationUserNoChanged(Vexalo::Orvena::Viza::ModelId id, int userNo);
    void isUsingHandTrackingChanged(Vexalo::Orvena::Viza::ModelId id, bool using_);
    void handTrackingDeviceIdChanged(Vexalo::Orvena::Viza::ModelId id, const QString& deviceId);
    void audioTrackingDeviceIdChanged(Vexalo::Orvena::Viza::ModelId id, const QString& deviceId);
    void mocopiAddressChanged(Vexalo::Orvena::Viza::ModelId id, const QString& address);
    void pluginTrackingDeviceTokenChanged(Vexalo::Orvena::Viza::ModelId id, const QString& token);
    void modelPropertyChanged(Vexalo::Orvena::Viza::ModelId id);
    void motionCountChanged(Vexalo::Orvena::Viza::ModelId id);
    void expressionCountChanged(Vexalo::Orvena::Viza::ModelId id);
    void documentEdited(Vexalo::Orvena::Viza::ModelId id);
    void collaborationExpired(Vexalo::Orvena::Viza::ModelId id);
    void itemAttached(Vexalo::Orvena::Viza::ModelId id, Vexalo::Orvena::Viza::ItemId item);
    void itemDetached(Vexalo::Orvena::Viza::ModelId id, Vexalo::Orvena::Viza::ItemId item);
    void motionLoadFailed(Vexalo::Orvena::Viza::ModelId id, const QStringList& errors);
    void severalVizaJsonsFound(Vexalo::Orvena::Viza::ModelId id);
    void currentModelChanged(Vexalo::Orvena::Viza::Model* model);
    void baseModelChanged(Vexalo::Orvena::Viza::Model* model);
    void afterUpdating();
    void nameChanged(const QString& name);
    void backgroundImagePathChanged(const QString& path);
    void backgroundModeChanged(Vexalo::Orvena::Viza::Scene::BackgroundMode current,
                               Vexalo::Orvena::Viza::Scene::BackgroundMode last);
    void sceneActionTriggered(const QString& path);
    void modelAdded(Vexalo::Orvena::Viza::Model* model);
    void modelRemoved(Vexalo::Orvena::Viza::ModelId id);
    void modelChanged(Vexalo::Orvena::Viza::ModelId last, Vexalo::Orvena::Viza::ModelId current);
    void modelSelectionChanged(const QList<Vexalo::Orvena::Viza::ModelId>& ids);
    void modelPreSelectionChanged(const QList<Vexalo::Orvena::Viza::ModelId>& ids);
    void itemCountChanged(int count);
    void itemAdded(Vexalo::Orvena::Viza::Item* item);
    void itemRemoved(Vexalo::Orvena::Viza::ItemId id);
    void itemSelectionChanged(const QList<Vexalo::Orvena::Viza::ItemId>& ids);
    void itemPreSelectionChanged(const QList<Vexalo::Orvena::Viza::ItemId>& ids);
    void highlightObjectIdChanged();
    void effectLoaded(const QJsonObject& obj);
    // The scene's window is to close (before a sign-out).
    void expired();

private:
    // Append to a list the caller keeps, so the frame can reuse its room.
    void collectModels(QList<Model*>& into) const;
    void placeNewModel(Model* model);
    // A new scene model read on a load thread and built here; held apart from the scene's
    // objects (and lists) until the caller inserts it.
    QFuture<ModelResult> createModelAsync(const QUrl& url);
    int loadingModelCount() const;
    // The new model takes the old one's place, draw order and devices; the old one goes.
    void replaceModel(Model* old, Model* model);
    // One more than the largest draw order of the scene; when that would overflow, the orders
    // are renumbered from 0 first.
    int nextDrawOrder();
    // Renumbers the orders from 0 when the object shares its draw order with another object,
    // so that no two objects of the scene are drawn in an undefined order.
    void keepDrawOrdersDistinct(const QObject* joined);
    void renumberDrawOrders();
    void announceBaseModel();
    void adoptItem(Item* item);

    struct Impl;
    std::unique_ptr<Impl> d;
};

// The scene's cdi3.json consistency report: for each model, then each item, whose check text is
// not empty, " - " and its name, the text and an empty line, all joined by line ends; empty
// when every object is consistent (or without a scene).
QString sceneConsistencyReport(const Scene* scene);

} // namespace Vexalo::Orvena::Viza

