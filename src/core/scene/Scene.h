#pragma once
#include <expected>
#include <memory>

#include <QByteArray>
#include <QFuture>
#include <QJsonObject>
#include <QMatrix4x4>
#include <QUrl>
#include <QList>
#include <QObject>
#include <QString>

#include "core/model/Model.h"
#include "core/scene/SceneIds.h"
#include "core/settings/SceneIniLayout.h"
#include "framework/loading/LoadErrors.h"
#include "framework/scene/Scene.h"

namespace Vexalo::Orvena::Viza {

class Item;
class VizaCore;

// One scene of the core: its models and items, the current model, and the per-frame update of
// everything in it. Its parent is the scene manager, whose parent is the core.
class Scene : public Framework::Scene
{
    Q_OBJECT
public:
    explicit Scene(QObject* parent = nullptr);
    ~Scene() override;

    SceneId id() const { return static_cast<SceneId>(Framework::Scene::id()); }
    VizaCore* vizaCore() const;

    // Loads the model file or archive into a new scene model; a scene holds at most
    // `maxModels` models.
    std::expected<Model*, Vexalo::Morvex::Framework::Ex::ModelLoadError> addModel(const QUrl& url);
    // As addModel, with the files read on a worker thread; the GUI keeps running meanwhile.
    QFuture<std::expected<Model*, Vexalo::Morvex::Framework::Ex::ModelLoadError>> addModelAsync(const QUrl& url);
    // A model archive a collaboration peer sent, shown for that participant.
    std::expected<Model*, Vexalo::Morvex::Framework::Ex::ModelLoadError> addCollaborationModel(
        const QByteArray& zipData, int userNo, const QMatrix4x4& matrix);
    static constexpr int maxModels = 8;
    using Framework::Scene::addModel;
    // Replaces a participant's model by one loaded from new bytes, in its place and draw order.
    // The old model is removed first, so after a failed load it is gone.
    std::expected<Model*, Vexalo::Morvex::Framework::Ex::ModelLoadError> changeCollaborationModel(
        ModelId targetId, const QByteArray& zipData, const QMatrix4x4& matrix);
    // A model of the stored start-up scene, with its recorded transform, draw order and
    // drawable and offscreen overrides.
    std::expected<Model*, Vexalo::Morvex::Framework::Ex::ModelLoadError> restoreModel(
        const QUrl& url, const QMatrix4x4& matrix, int order, const QList<DrawableSetting>& drawables,
        const QList<OffscreenSetting>& offscreens);
    // Takes the model out of the scene and deletes it later; false for null or a model that is
    // not one of the scene's.
    bool removeModel(Model* model);
    using Framework::Scene::removeModel;

    // The scene's models that are not items, in child order.
    QList<Model*> models() const;
    // The scene's items (models and pictures), in the scene's object order.
    QList<Item*> items() const;
    // A stored item: a ".model3.json" becomes an item model, anything else is read as a
    // picture. On success it has the draw order and the matrix and is in the scene.
    std::expected<Item*, Vexalo::Morvex::Framework::Ex::AnyLoadError> restoreItem(const QUrl& url,
                                                                                 const QMatrix4x4& matrix, int order);
    // An item a participant sent: a model archive becomes an item model, anything else is read
    // as a picture. It goes on top of the scene and belongs to the participant's model.
    std::expected<Item*, Vexalo::Morvex::Framework::Ex::AnyLoadError> addCollaborationItem(const QByteArray& zipData,
                                                                                          int itemLinkId, Model* owner);
    Model* currentModel() const;
    // The models a participant's tracking drives, in model order.
    QList<Model*> collaborationModels(int userNo) const;

    // What the next start restores: the scene's transform and a record of each model.
    SceneIniLayout iniLayout() const;
    // The effect document last loaded into the scene.
    QJsonObject effectJson() const;
    // Asks the core to remove this scene; false when the core does not hold it.
    bool remove();
    // The first scene model that is neither an item nor collaboration-locked, or null. Item
    // models that are not attached to a holder follow its tracking selection.
    Model* baseModel() const;

    // One frame: every model with the steady time and the current system-clock tick count.
    virtual void update(qint64 nowNs);

signals:
    void trackingTypeChanged(Vexalo::Orvena::Viza::ModelId id, Vexalo::Orvena::Viza::Model::TrackingType type);
    void modelAdded(Vexalo::Orvena::Viza::Model* model);
    void modelRemoved(Vexalo::Orvena::Viza::ModelId id);
    void modelChanged(Vexalo::Orvena::Viza::ModelId last, Vexalo::Orvena::Viza::ModelId current);
    void itemAdded(Vexalo::Orvena::Viza::Item* item);
    void itemRemoved(Vexalo::Orvena::Viza::ItemId id);
    void currentModelChanged(Vexalo::Orvena::Viza::Model* model);
    void baseModelChanged(Vexalo::Orvena::Viza::Model* model);
    void effectLoaded(const QJsonObject& obj);
    void sourceErrorOccured(Vexalo::Orvena::Viza::Model::SourceErrorType type, const QString& errorString);

private:
    // Append to a list the caller keeps, so the frame can reuse its room.
    void collectModels(QList<Model*>& into) const;
    void collectItems(QList<Item*>& into) const;
    void insertModel(Model* model);
    std::expected<Item*, Vexalo::Morvex::Framework::Ex::AnyLoadError> createItem(const QUrl& url);
    void insertItem(Item* item);
    void connectModelSignals(Model* model);
    void refreshBaseModel();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
