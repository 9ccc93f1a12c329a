// The content operations of the live script delegate: the registered models and items, a
// model's source values, adding, changing and removing models and items of the current scene,
// motions and expressions through the model's own actions, and animated moves.
#include <algorithm>
#include <cmath>

#include <QEasingCurve>
#include <QJsonObject>
#include <QUrl>

#include "actions/ModelActions.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Image.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/model/Expression.h"
#include "framework/model/Motion.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "qml/script/ScriptDelegate.h"
#include "qml/script/ScriptDelegateCall.h"
#include "script/ScriptCalls.h"
#include "tracking/SourceAttributes.h"

namespace Vexalo::Orvena::Viza {

namespace {

constexpr float degreesToRadians = 0.017453292f;

QString localPath(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

QEasingCurve::Type easingOf(int interpolation)
{
    // A number outside the toolkit's plain curves (the spline and custom types need points or a
    // function of their own) would leave the transition without a curve.
    if (interpolation < 0 || interpolation >= int(QEasingCurve::BezierSpline))
        return QEasingCurve::Linear;
    return QEasingCurve::Type(interpolation);
}

bool isFinite(const Framework::TransformWithAspect& placed)
{
    const Framework::Transform2D& t = placed.transform;
    return std::isfinite(placed.aspect) && placed.aspect != 0.0f && std::isfinite(t.scale) && std::isfinite(t.angle) &&
           std::isfinite(t.x) && std::isfinite(t.y);
}

ScriptDelegate::Move moveOf(float x, float y, float scale, float rotation, float delay, bool absolute,
                            int interpolation)
{
    return {.absolute = absolute,
            .delay = delay,
            .interpolation = interpolation,
            .x = x,
            .y = y,
            .scale = scale,
            .rotation = rotation};
}

} // namespace

QJsonArray ScriptDelegate::registeredModels()
{
    return delegateCall(QJsonArray(), [this] {
        QJsonArray list;
        const Settings* settings = vizaCore()->settings();
        if (!settings)
            return list;
        const int count = settings->modelSize(ModelKind::Ordinary);
        for (int i = 0; i < count; ++i) {
            list.append(
                QJsonObject{{QStringLiteral("Name"), settings->modelName(i, ModelKind::Ordinary)},
                            {QStringLiteral("Path"), localPath(settings->modelUrl(i, ModelKind::Ordinary))},
                            {QStringLiteral("Icon"), localPath(settings->modelIconUrl(i, ModelKind::Ordinary))}});
        }
        return list;
    });
}

QJsonArray ScriptDelegate::registeredItems()
{
    try {
        QJsonArray list;
        const Settings* settings = vizaCore()->settings();
        if (!settings)
            return list;
        for (int i = 0; i < settings->itemCount(); ++i) {
            const int type = settings->itemType(i);
            QJsonObject item{{QStringLiteral("Name"), settings->itemName(i)},
                             {QStringLiteral("Path"), localPath(settings->itemUrl(i))},
                             {QStringLiteral("Icon"), localPath(settings->itemIconUrl(i))},
                             {QStringLiteral("Type"), type},
                             {QStringLiteral("Description"), settings->itemDescription(i)},
                             {QStringLiteral("Favorite"), settings->itemFavorite(i)},
                             {QStringLiteral("EffectorWeight"), settings->itemEffectorWeight(i)}};
            if (type == 2)
                item.insert(QStringLiteral("Fps"), settings->itemFps(i));
            list.append(item);
        }
        return list;
    } catch (const std::exception& e) {
        qWarning() << "Internal Script Error!!" << e.what();
        return {};
    }
}

QJsonArray ScriptDelegate::currentParameters(Framework::SceneId modelId)
{
    if (!isModelId(qint64(modelId)))
        return {};
    return delegateCall(QJsonArray(), [&] {
        QJsonArray list;
        const Model* model = vizaCore()->model(ModelId(modelId));
        if (!model)
            return list;
        const QHash<QString, float> values = model->sourceValues().data();
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            QJsonObject entry{{QStringLiteral("value"), it.value()}, {QStringLiteral("id"), it.key()}};
            if (Framework::SourceAttributes::isRegistered(it.key())) {
                const Framework::SourceAttributes::Attribute a = Framework::SourceAttributes::attribute(it.key());
                entry.insert(QStringLiteral("createdBy"), a.createdBy);
                entry.insert(QStringLiteral("group"), a.group);
                entry.insert(QStringLiteral("max"), a.max);
                entry.insert(QStringLiteral("min"), a.min);
                entry.insert(QStringLiteral("base"), a.base);
                entry.insert(QStringLiteral("repeat"), a.repeat);
            } else {
                entry.insert(QStringLiteral("createdBy"), QStringLiteral("Unknown"));
            }
            list.append(entry);
        }
        return list;
    });
}

bool ScriptDelegate::addModel(const QString& path)
{
    return delegateCall(false, [&] {
        Scene* scene = vizaCore()->currentScene();
        if (!scene) {
            qWarning() << "No scene";
            return false;
        }
        return scene->addModel(QUrl::fromLocalFile(path)).has_value();
    });
}

bool ScriptDelegate::addItem(const QString& path)
{
    return delegateCall(false, [&] {
        Scene* scene = vizaCore()->currentScene();
        return scene && scene->addItem(QUrl::fromLocalFile(path)).has_value();
    });
}

bool ScriptDelegate::changeModel(Framework::SceneId modelId, const QString& path)
{
    return delegateCall(false, [&] {
        Scene* scene = vizaCore()->currentScene();
        return scene && scene->changeModel(ModelId(modelId), QUrl::fromLocalFile(path)).has_value();
    });
}

bool ScriptDelegate::removeModel(Framework::SceneId modelId)
{
    return delegateCall(false, [&] {
        Scene* scene = vizaCore()->currentScene();
        return scene && scene->removeModelById(ModelId(modelId));
    });
}

bool ScriptDelegate::removeItem(const Framework::SceneObjectId& itemId)
{
    return delegateCall(false, [&] {
        Scene* scene = vizaCore()->currentScene();
        return scene && scene->removeItemById(itemId);
    });
}

bool ScriptDelegate::startMotion(Framework::SceneId modelId, const QString& motionPath)
{
    return delegateCall(false, [&] {
        const Model* model = findModel(modelId);
        const Framework::Motion* motion = model ? model->findMotionByPath(motionPath) : nullptr;
        MotionAction* action = motion ? model->motionActionAt(motion->originIndex()) : nullptr;
        if (!action)
            return false;
        action->start();
        return true;
    });
}

void ScriptDelegate::stopMotion(Framework::SceneId modelId)
{
    delegateDo([&] {
        const Model* model = findModel(modelId);
        if (auto* action = model ? model->findChild<StopMotionAction*>() : nullptr)
            emit action->triggered();
    });
}

bool ScriptDelegate::startExpression(Framework::SceneId modelId, const QString& expressionPath)
{
    return delegateCall(false, [&] {
        const Model* model = findModel(modelId);
        const Framework::Expression* expression = model ? model->findExpressionByPath(expressionPath) : nullptr;
        ExpressionAction* action = expression ? model->expressionActionAt(expression->index()) : nullptr;
        if (!action)
            return false;
        action->setActive(true);
        return true;
    });
}

void ScriptDelegate::stopExpression(Framework::SceneId modelId, const QString& expressionPath)
{
    delegateDo([&] {
        const Model* model = findModel(modelId);
        const Framework::Expression* expression = model ? model->findExpressionByPath(expressionPath) : nullptr;
        if (ExpressionAction* action = expression ? model->expressionActionAt(expression->index()) : nullptr)
            action->setActive(false);
    });
}

bool ScriptDelegate::moveModel(Framework::SceneId modelId, float x, float y, float scale, float rotation, float delay,
                               bool absolute, int interpolation)
{
    try {
        Model* model = findModel(modelId);
        if (!model)
            return false;
        const QMatrix4x4 view = model->mvpMatrix() * model->localMatrix().inverted();
        return applyMove(model->transform(), view, moveOf(x, y, scale, rotation, delay, absolute, interpolation));
    } catch (const std::exception& e) {
        qWarning() << "Internal Script Error!!" << e.what();
        return false;
    }
}

bool ScriptDelegate::moveImage(Framework::SceneId imageId, float x, float y, float scale, float rotation, float delay,
                               bool absolute, int interpolation)
{
    try {
        Image* image = findImage(imageId);
        Framework::InterpolatedTransform2D* transform = image ? image->transform() : nullptr;
        if (!transform)
            return false;
        const QMatrix4x4 view = image->mvpMatrix() * image->localMatrix().inverted();
        return applyMove(*transform, view, moveOf(x, y, scale, rotation, delay, absolute, interpolation));
    } catch (const std::exception& e) {
        qWarning() << "Internal Script Error!!" << e.what();
        return false;
    }
}

bool ScriptDelegate::applyMove(Framework::InterpolatedTransform2D& transform, const QMatrix4x4& view, const Move& move)
{
    transform.normalizeAngle();
    float angle = transform.currentTransform().angle;
    const QMatrix4x4 shown = view * transform.matrix();
    Framework::TransformWithAspect placed = Framework::Transform2D::fromMatrixWithAspect(shown);
    // An object shrunk to nothing (a move to scale 0 is allowed) has no aspect or angle to read
    // back; without this its next move would fill the placement with NaN for good.
    if (!isFinite(placed)) {
        const float viewAspect = Framework::Transform2D::fromMatrixWithAspect(view).aspect;
        placed.aspect = std::isfinite(viewAspect) && viewAspect != 0.0f ? viewAspect : 1.0f;
        placed.transform = {0.0f, transform.currentTransform().angle, shown(0, 3), shown(1, 3)};
    }
    Framework::Transform2D t = placed.transform;
    const float aspect = placed.aspect;
    if (move.scale) {
        if (*move.scale < 0.0f)
            return false;
        t.scale = move.absolute ? *move.scale : *move.scale * t.scale;
    }
    if (move.rotation) {
        float r = *move.rotation * degreesToRadians;
        if (!move.absolute)
            r += t.angle;
        // The transition turns on from the running angle by the asked amount, never by the
        // short way the decomposed angle would give.
        angle += r - t.angle;
        t.angle = r;
    }
    if (move.x)
        t.x = aspect * *move.x + (move.absolute ? 0.0f : t.x);
    if (move.y)
        t.y = *move.y + (move.absolute ? 0.0f : t.y);
    const QMatrix4x4 local = view.inverted() * Framework::Transform2D::toMatrixWithAspect(t, aspect);
    Framework::Transform2D target;
    target.setFromMatrix(local);
    target.angle = angle;
    // A move to NaN or an infinity is refused where every placement is set; the script hears of it.
    if (!transform.setTransform(target, std::max(move.delay * 1000.0f, 0.0f), easingOf(move.interpolation))) {
        Framework::throwScriptTypeError(
            QStringLiteral("move: X, Y, Scale, Rotation and Delay must give a placement of finite numbers"));
        return false;
    }
    return true;
}

} // namespace Vexalo::Orvena::Viza
