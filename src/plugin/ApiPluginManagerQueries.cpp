// The plug-in manager's answers about scenes, models, items, the library and parameters, and
// the moves of models and items.
#include <cmath>
#include <numbers>

#include <QImageReader>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/model/Drawable.h"
#include "framework/model/Part.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "plugin/ApiPluginList.h"
#include "plugin/ApiPluginManagerImpl.h"
#include "plugin/ApiPluginPlacement.h"
#include "plugin/api/Adapter.h"
#include "tracking/SourceAttributes.h"
#include "tracking/control/ControlParameter.h"
#include "tracking/control/TransformControlParameter.h"

namespace Vexalo::Orvena::Viza {

using Framework::Transform2D;

// Snapshots.

QList<PluginApi::SceneInfo> ApiPluginManager::sceneInfos() const
{
    QList<PluginApi::SceneInfo> infos;
    VizaCore* core = d->core;
    if (!core)
        return infos;
    for (Scene* scene : core->scenes()) {
        PluginApi::SceneInfo info;
        info.sceneId = qulonglong(scene->id());
        for (Model* model : scene->models())
            info.models.append(modelInfo(model));
        for (Item* item : scene->items()) {
            if (!item->isAttached())
                info.items.append(itemInfo(item, scene));
        }
        infos.append(info);
    }
    return infos;
}

PluginApi::PartsTreeNode ApiPluginManager::buildPartsTree(const PartsChildren& children, Framework::Part* part)
{
    PluginApi::PartsTreeNode node;
    if (part) {
        node.id = part->id();
        node.name = part->name();
        node.type = QStringLiteral("Part");
    } else {
        node.type = QStringLiteral("Model");
    }
    for (const PartsChild& child : children.value(part)) {
        if (Framework::Drawable* const* drawable = std::get_if<Framework::Drawable*>(&child)) {
            PluginApi::PartsTreeNode leaf;
            leaf.id = (*drawable)->id();
            leaf.name = leaf.id;
            leaf.type = QStringLiteral("Drawable");
            node.children.append(leaf);
        } else if (Framework::Part* const* sub = std::get_if<Framework::Part*>(&child); sub && *sub != part) {
            node.children.append(buildPartsTree(children, *sub));
        }
    }
    return node;
}

Scene* ApiPluginManager::sceneOfItem(const SceneObjectId& id) const
{
    VizaCore* core = d->core;
    if (!core)
        return nullptr;
    for (Scene* scene : core->scenes()) {
        for (Item* item : scene->items()) {
            if (item->sceneObjectId() == id)
                return scene;
        }
    }
    return nullptr;
}

// Scenes, models and items.

void ApiPluginManager::handleGetScenes(int id, const QString& token)
{
    if (checkRequest(id, token))
        d->adapter->respondGetScenes(id, sceneInfos());
}

void ApiPluginManager::handleGetCurrentSceneId(int id, const QString& token)
{
    if (!checkRequest(id, token))
        return;
    VizaCore* core = d->core;
    if (Scene* scene = core ? core->currentScene() : nullptr)
        d->adapter->respondGetCurrentSceneId(id, qulonglong(scene->id()));
    else
        d->adapter->sendCurrentSceneUnavailable(id);
}

void ApiPluginManager::handleGetModels(int id, const QString& token)
{
    if (checkRequest(id, token))
        d->adapter->respondGetModels(id, modelInfos());
}

void ApiPluginManager::handleGetCurrentModelId(int id, const QString& token)
{
    if (!checkRequest(id, token))
        return;
    VizaCore* core = d->core;
    Scene* scene = core ? core->currentScene() : nullptr;
    if (!scene) {
        d->adapter->sendCurrentSceneUnavailable(id);
        return;
    }
    Model* model = core->currentSceneModel();
    if (!model) {
        d->adapter->sendCurrentModelUnavailable(id);
        return;
    }
    d->adapter->respondGetCurrentModelId(id, qulonglong(scene->id()), qulonglong(model->id()));
}

void ApiPluginManager::handleGetItems(int id, const QString& token)
{
    if (checkRequest(id, token))
        d->adapter->respondGetItems(id, itemInfos());
}

// The library.

void ApiPluginManager::handleGetRegisteredModels(int id, const QString& token)
{
    if (!checkRequest(id, token))
        return;
    QList<PluginApi::RegisteredModelInfo> models;
    VizaCore* core = d->core;
    if (Settings* settings = core ? core->settings() : nullptr) {
        for (int i = 0; i < settings->modelSize(ModelKind::Ordinary); ++i) {
            const QUrl icon = settings->modelIconUrl(i, ModelKind::Ordinary);
            models.append({settings->modelName(i, ModelKind::Ordinary),
                           localPath(settings->modelUrl(i, ModelKind::Ordinary)),
                           icon.isLocalFile() ? icon.toLocalFile() : QString()});
        }
    }
    d->adapter->respondGetRegisteredModels(id, models);
}

void ApiPluginManager::handleGetRegisteredModelIcons(int id, const QString& token, const QStringList& modelPaths)
{
    if (!checkRequest(id, token))
        return;
    QList<PluginApi::RegisteredModelIcon> icons;
    VizaCore* core = d->core;
    if (Settings* settings = core ? core->settings() : nullptr) {
        for (int i = 0; i < settings->modelSize(ModelKind::Ordinary); ++i) {
            const QUrl iconUrl = settings->modelIconUrl(i, ModelKind::Ordinary);
            const QString iconPath = iconUrl.isLocalFile() ? iconUrl.toLocalFile() : QString();
            if (iconPath.isEmpty())
                continue;
            const QString modelPath = localPath(settings->modelUrl(i, ModelKind::Ordinary));
            if (!modelPaths.isEmpty() && !modelPaths.contains(modelPath))
                continue;
            // Read under the program's allocation limit: a library icon is a file from outside.
            QImageReader reader(iconPath);
            const QImage icon = reader.read();
            if (icon.isNull())
                continue;
            icons.append({modelPath, icon});
        }
    }
    d->adapter->respondGetRegisteredModelIcons(id, icons);
}

void ApiPluginManager::handleGetRegisteredItems(int id, const QString& token)
{
    if (!checkRequest(id, token))
        return;
    QList<PluginApi::RegisteredItemInfo> items;
    VizaCore* core = d->core;
    if (Settings* settings = core ? core->settings() : nullptr) {
        for (int i = 0; i < settings->itemCount(); ++i) {
            PluginApi::RegisteredItemInfo info;
            info.name = settings->itemName(i);
            info.itemPath = localPath(settings->itemUrl(i));
            info.iconPath = localPath(settings->itemIconUrl(i));
            switch (settings->itemType(i)) {
            case 0:
                info.itemType = QStringLiteral("Vexalo");
                break;
            case 1:
                info.itemType = QStringLiteral("Still");
                break;
            case 2:
                info.itemType = QStringLiteral("Animated");
                break;
            default:
                info.itemType = QStringLiteral("Invalid");
                break;
            }
            info.description = settings->itemDescription(i);
            info.favorite = settings->itemFavorite(i);
            info.effectorWeight = settings->itemEffectorWeight(i);
            info.fps = settings->itemFps(i);
            items.append(info);
        }
    }
    d->adapter->respondGetRegisteredItems(id, items);
}

// Moves.

bool ApiPluginManager::applyTransition(Framework::InterpolatedTransform2D& transform, const QMatrix4x4& view,
                                       const PluginApi::Transition& transition)
{
    // A running movement stops where it stands, also when the move is then refused.
    transform.normalizeAngle();
    // NaN and infinities are refused where the target is set, below.
    if (transition.scale && *transition.scale < 0.0f)
        return false;
    const Transform2D current = transform.currentTransform();
    float keepAngle = current.angle;

    QMatrix4x4 m = view;
    Framework::TransformWithAspect decomposed = Transform2D::fromMatrixWithAspect(m * transform.matrix());
    Transform2D& t = decomposed.transform;
    if (!std::isfinite(decomposed.aspect) || decomposed.aspect == 0.0f || !std::isfinite(t.scale) ||
        !std::isfinite(t.angle) || !std::isfinite(t.x) || !std::isfinite(t.y)) {
        // A transform that cannot be read back through the view (a scale of 0): its own values.
        m = QMatrix4x4();
        decomposed = {current, 1.0f};
    }
    t.angle = wrappedAngle(t.angle);
    if (transition.scale)
        t.scale = transition.absolute ? *transition.scale : *transition.scale * t.scale;
    if (transition.rotation) {
        float r = *transition.rotation * float(std::numbers::pi / 180.0);
        if (!transition.absolute)
            r += t.angle;
        keepAngle += r - t.angle;
        t.angle = r;
    }
    if (transition.positionX)
        t.x = decomposed.aspect * *transition.positionX + (transition.absolute ? 0.0f : t.x);
    if (transition.positionY)
        t.y = *transition.positionY + (transition.absolute ? 0.0f : t.y);

    bool invertible = false;
    const QMatrix4x4 back = m.inverted(&invertible);
    Transform2D target;
    target.setFromMatrix((invertible ? back : QMatrix4x4()) * Transform2D::toMatrixWithAspect(t, decomposed.aspect));
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.scale))
        target = {t.scale, t.angle, t.x, t.y};
    // Turning continues from where the object stands by the asked difference, never back
    // across the ±180° seam.
    target.angle = keepAngle;
    const float delayMs = std::isfinite(transition.delay) ? transition.delay * 1000.0f : 0.0f;
    return transform.setTransform(target, std::max(delayMs, 0.0f), QEasingCurve::Type(transition.easing));
}

void ApiPluginManager::handleMoveModel(int id, const QString& token, qulonglong modelId,
                                       const PluginApi::Transition& transition)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findSceneModel(id, modelId, false);
    if (!model)
        return;
    PluginApi::Transition move = transition;
    // A collaborator's model follows its owner's placement: it moves at once.
    if (model->isCollaborationLocked())
        move.delay = 0.0f;
    if (applyTransition(model->transform(), viewFromTransform(model->localMatrix(), model->mvpMatrix()), move))
        d->adapter->respondMoveModel(id);
    else
        d->adapter->sendInvalidDataError(id);
}

void ApiPluginManager::handleMoveItem(int id, const QString& token, qulonglong itemId,
                                      const PluginApi::Transition& transition)
{
    if (!checkRequest(id, token))
        return;
    Item* item = findItem(id, itemId);
    if (!item)
        return;
    Framework::InterpolatedTransform2D* transform = item->transform();
    if (transform && applyTransition(*transform, viewFromTransform(item->matrix(), item->mvpMatrix()), transition))
        d->adapter->respondMoveItem(id);
    else
        d->adapter->sendInvalidDataError(id);
}

// Parameters.

void ApiPluginManager::handleGetVizaParameters(int id, const QString& token)
{
    if (!checkRequest(id, token))
        return;
    QList<PluginApi::VizaParameterInfo> parameters;
    for (const Framework::SourceAttributes::Attribute& a : Framework::SourceAttributes::attributes())
        parameters.append({a.id, a.createdBy, a.group, a.max, a.min, a.base, a.repeat});
    d->adapter->respondGetVizaParameters(id, parameters);
}

void ApiPluginManager::handleGetVizaParameterValues(int id, const QString& token, qulonglong modelId,
                                                    const QStringList& ids)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    const QHash<QString, float> values = model->sourceValues().data();
    if (ids.isEmpty()) {
        d->adapter->respondGetVizaParameterValues(id, values);
        return;
    }
    QHash<QString, float> asked;
    for (const QString& name : ids) {
        const auto found = values.constFind(name);
        if (found != values.cend())
            asked.insert(name, *found);
    }
    d->adapter->respondGetVizaParameterValues(id, asked);
}

void ApiPluginManager::handleInsertVizaParameters(int id, const QString& token,
                                                  const QList<PluginApi::VizaParameterInfo>& parameters)
{
    if (!checkRequest(id, token))
        return;
    for (const PluginApi::VizaParameterInfo& p : parameters) {
        // NaN compares false both ways, so every bound must be a number first.
        const bool numbers = std::isfinite(p.min) && std::isfinite(p.max) && std::isfinite(p.base);
        if (!numbers || !(p.min < p.max) || !(p.min <= p.base) || !(p.base <= p.max)) {
            d->adapter->sendInvalidDataError(id);
            return;
        }
    }
    const QString createdBy = d->list->record(token).name;
    for (const PluginApi::VizaParameterInfo& p : parameters)
        Framework::SourceAttributes::append({p.id, createdBy, p.group, p.max, p.min, p.base, p.repeat});
    d->adapter->respondInsertVizaParameters(id);
}

void ApiPluginManager::handleGetMorvexParameters(int id, const QString& token, qulonglong modelId)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    QList<PluginApi::MorvexParameterInfo> parameters;
    for (ControlParameter* control : model->controlParameters())
        parameters.append({control->controlId(), control->name(), control->maximumValue(), control->minimumValue(),
                           control->defaultValue()});
    d->adapter->respondGetMorvexParameters(id, parameters);
}

void ApiPluginManager::handleGetMorvexParameterValues(int id, const QString& token, qulonglong modelId,
                                                      const QStringList& ids)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    const QList<ControlParameter*> controls = model->controlParameters();
    QHash<QString, float> values;
    if (ids.isEmpty()) {
        for (ControlParameter* control : controls)
            values.insert(control->controlId(), control->value());
        d->adapter->respondGetMorvexParameterValues(id, values);
        return;
    }
    // A model parameter first, then a transform parameter of the same id.
    const auto find = [&](const QString& wanted, bool transformKind) -> ControlParameter* {
        for (ControlParameter* control : controls) {
            const bool isTransform = qobject_cast<TransformControlParameter*>(control) != nullptr;
            if (isTransform == transformKind && control->controlId() == wanted)
                return control;
        }
        return nullptr;
    };
    for (const QString& wanted : ids) {
        ControlParameter* control = find(wanted, false);
        if (!control)
            control = find(wanted, true);
        if (control)
            values.insert(wanted, control->value());
    }
    d->adapter->respondGetMorvexParameterValues(id, values);
}

} // namespace Vexalo::Orvena::Viza
