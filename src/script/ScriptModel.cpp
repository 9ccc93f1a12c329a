#include "script/ScriptModel.h"

#include <QFileInfo>
#include <cmath>
#include <stdexcept>

#include "framework/item/ItemBehavior.h"
#include "framework/scene/SceneIds.h"
#include "framework/vizasettings/VizaSettings.h"
#include "script/ScriptCalls.h"
#include "script/ScriptItem.h"
#include "script/ScriptMove.h"
#include "script/ScriptScene.h"

namespace Vexalo::Orvena::Framework {

namespace {

constexpr float degreesToRadians = 0.017453292f;

QStringList fileNames(const QStringList& paths)
{
    QStringList names;
    names.reserve(paths.size());
    for (const QString& path : paths)
        names.append(QFileInfo(path).fileName());
    return names;
}

template <class Wrapper>
QList<Wrapper*> directChildren(const QObject* owner)
{
    return owner->findChildren<Wrapper*>(QString(), Qt::FindDirectChildrenOnly);
}

// The first wrapper whose key (its id, or its file's path) is the text, else the first whose
// display name is.
template <class Wrapper, class Key>
Wrapper* byKeyThenName(const QList<Wrapper*>& wrappers, const QString& text, Key key)
{
    for (Wrapper* wrapper : wrappers) {
        if (key(wrapper) == text)
            return wrapper;
    }
    for (Wrapper* wrapper : wrappers) {
        if (wrapper->name() == text)
            return wrapper;
    }
    return nullptr;
}

} // namespace

ScriptModel::ScriptModel(Model* model, QObject* parent)
    : QObject(parent),
      m_model(model)
{
    m_values = new ScriptVizaParameterValues(this);
    if (model) {
        for (Parameter* parameter : model->parameters())
            m_parameters.append(new ScriptParameter(parameter, this));
        for (Part* part : model->parts())
            m_parts.append(new ScriptPart(part, this));
        for (Drawable* drawable : model->drawables())
            m_drawables.append(new ScriptDrawable(drawable, this));
        for (Motion* motion : model->motions())
            new ScriptMotion(motion, this);
        for (Expression* expression : model->expressions())
            new ScriptExpression(expression, this);
        if (Physics* physics = model->physics())
            m_physics = new ScriptPhysics(physics, this);
        if (!parent)
            setParent(model);
    }
}

ScriptModel::~ScriptModel() = default;

Model* ScriptModel::guarded() const
{
    Model* model = m_model;
    if (!model)
        throw std::runtime_error("Model is null");
    return model;
}

SceneId ScriptModel::sceneId() const
{
    return guarded()->id();
}

SourceParameters ScriptModel::scriptValues() const
{
    SourceParameters values;
    if (m_disabled)
        return values;
    for (const ScriptParameter* parameter : m_parameters) {
        const float value = parameter->scriptValue();
        if (std::isfinite(value) && parameter->parameter())
            values.insert(parameter->parameterId(), value);
    }
    return values;
}

void ScriptModel::clearAutoResetValues()
{
    for (ScriptParameter* parameter : std::as_const(m_parameters)) {
        if (parameter->autoReset())
            parameter->reset();
    }
}

QString ScriptModel::id() const
{
    const Model* model = m_model;
    return model ? modelIdText(qint64(model->id())) : QString();
}

QString ScriptModel::iconPath() const
{
    const Model* model = m_model;
    if (!model)
        return {};
    const SceneId id = model->id();
    return askDelegate(QString(), [id](ScriptDelegateInterface& delegate) { return delegate.iconPath(id); });
}

QList<QObject*> ScriptModel::items() const
{
    return scriptGuarded(QList<QObject*>(), [this] {
        const qint64 own = qint64(guarded()->id());
        QList<QObject*> list;
        for (const ScriptScene* scene : ScriptScene::instances()) {
            for (ScriptItem* item : scene->items()) {
                if (item->attachedModelId() == own)
                    list.append(item);
            }
        }
        return list;
    });
}

QList<ScriptParameter*> ScriptModel::parameters() const
{
    return m_disabled ? QList<ScriptParameter*>() : m_parameters;
}

QList<ScriptPart*> ScriptModel::parts() const
{
    return m_disabled ? QList<ScriptPart*>() : m_parts;
}

QList<ScriptPart*> ScriptModel::rootParts() const
{
    QList<ScriptPart*> roots;
    for (ScriptPart* part : parts()) {
        if (part->parentPartId().isEmpty())
            roots.append(part);
    }
    return roots;
}

QList<ScriptDrawable*> ScriptModel::drawables() const
{
    return m_disabled ? QList<ScriptDrawable*>() : m_drawables;
}

QList<ScriptDrawable*> ScriptModel::userDataDrawables() const
{
    QList<ScriptDrawable*> list;
    for (ScriptDrawable* drawable : drawables()) {
        if (!drawable->userData().isEmpty())
            list.append(drawable);
    }
    return list;
}

QList<ScriptMotion*> ScriptModel::motions() const
{
    return m_disabled ? QList<ScriptMotion*>() : directChildren<ScriptMotion>(this);
}

QList<ScriptExpression*> ScriptModel::expressions() const
{
    return m_disabled ? QList<ScriptExpression*>() : directChildren<ScriptExpression>(this);
}

QString ScriptModel::restrictedText(QString (*read)(const Model&)) const
{
    if (m_disabled)
        return {};
    return scriptGuarded(QString(), [&] { return read(*guarded()); });
}

QStringList ScriptModel::restrictedList(QStringList (*read)(const Model&)) const
{
    if (m_disabled)
        return {};
    return scriptGuarded(QStringList(), [&] { return read(*guarded()); });
}

QStringList ScriptModel::parameterIds() const
{
    return restrictedList([](const Model& model) {
        QStringList ids;
        for (const Parameter* parameter : model.parameters())
            ids.append(parameter->id());
        return ids;
    });
}

QStringList ScriptModel::partIds() const
{
    return restrictedList([](const Model& model) {
        QStringList ids;
        for (const Part* part : model.parts())
            ids.append(part->id());
        return ids;
    });
}

QStringList ScriptModel::drawableIds() const
{
    return restrictedList([](const Model& model) {
        QStringList ids;
        for (const Drawable* drawable : model.drawables())
            ids.append(drawable->id());
        return ids;
    });
}

QString ScriptModel::vizaJson() const
{
    return restrictedText([](const Model& model) {
        const auto* settings = model.findChild<VizaSettings*>();
        return settings ? QString::fromUtf8(settings->toJson()) : QString();
    });
}

QString ScriptModel::vizaJsonPath() const
{
    return restrictedText([](const Model& model) {
        const auto* settings = model.findChild<VizaSettings*>();
        return settings ? settings->filePath() : QString();
    });
}

QString ScriptModel::modelJsonPath() const
{
    return restrictedText([](const Model& model) { return model.modelJsonPath(); });
}

QString ScriptModel::mocPath() const
{
    return restrictedText([](const Model& model) { return model.mocPath(); });
}

QStringList ScriptModel::texturePaths() const
{
    return restrictedList([](const Model& model) { return model.texturePaths(); });
}

QString ScriptModel::physicsJsonPath() const
{
    return restrictedText([](const Model& model) { return model.physicsPath(); });
}

QString ScriptModel::poseJsonPath() const
{
    return restrictedText([](const Model& model) { return model.posePath(); });
}

QString ScriptModel::cdiJsonPath() const
{
    return restrictedText([](const Model& model) { return model.displayInfoPath(); });
}

QString ScriptModel::vizaJsonFilename() const
{
    return QFileInfo(vizaJsonPath()).fileName();
}

QString ScriptModel::modelJsonFilename() const
{
    return QFileInfo(modelJsonPath()).fileName();
}

QString ScriptModel::mocFilename() const
{
    return QFileInfo(mocPath()).fileName();
}

QStringList ScriptModel::textureFilenames() const
{
    return fileNames(texturePaths());
}

QString ScriptModel::physicsJsonFilename() const
{
    return QFileInfo(physicsJsonPath()).fileName();
}

QString ScriptModel::poseJsonFilename() const
{
    return QFileInfo(poseJsonPath()).fileName();
}

QString ScriptModel::cdiJsonFilename() const
{
    return QFileInfo(cdiJsonPath()).fileName();
}

QString ScriptModel::homeDir() const
{
    return restrictedText([](const Model& model) { return model.homeDir(); });
}

QStringList ScriptModel::motionPaths() const
{
    return restrictedList([](const Model& model) {
        QStringList paths;
        for (const Motion* motion : model.motions())
            paths.append(motion->path());
        return paths;
    });
}

QStringList ScriptModel::motionFilenames() const
{
    return fileNames(motionPaths());
}

QStringList ScriptModel::expressionPaths() const
{
    return restrictedList([](const Model& model) {
        QStringList paths;
        for (const Expression* expression : model.expressions())
            paths.append(expression->path());
        return paths;
    });
}

QStringList ScriptModel::expressionFilenames() const
{
    return fileNames(expressionPaths());
}

QString ScriptModel::name() const
{
    return scriptGuarded(QString(), [this] { return guarded()->displayName(); });
}

QColor ScriptModel::multiplyColor() const
{
    if (m_disabled)
        return {};
    return scriptGuarded(QColor(), [this] {
        const QList<Drawable*> list = guarded()->drawables();
        return list.isEmpty() ? QColor() : list.first()->multiplyColor().value_or(QColor());
    });
}

QColor ScriptModel::screenColor() const
{
    if (m_disabled)
        return {};
    return scriptGuarded(QColor(), [this] {
        const QList<Drawable*> list = guarded()->drawables();
        return list.isEmpty() ? QColor() : list.first()->screenColor().value_or(QColor());
    });
}

void ScriptModel::setMultiplyColor(const QColor& color)
{
    if (m_disabled)
        return;
    scriptGuardedDo([&] {
        bool taken = true;
        for (Drawable* drawable : guarded()->drawables())
            taken = drawable->setMultiplyColor(color) && taken;
        if (!taken)
            throwScriptTypeError(QStringLiteral("Model.multiplyColor: a colour channel is no finite number"));
        emit multiplyColorEdited();
    });
}

void ScriptModel::setScreenColor(const QColor& color)
{
    if (m_disabled)
        return;
    scriptGuardedDo([&] {
        bool taken = true;
        for (Drawable* drawable : guarded()->drawables())
            taken = drawable->setScreenColor(color) && taken;
        if (!taken)
            throwScriptTypeError(QStringLiteral("Model.screenColor: a colour channel is no finite number"));
        emit screenColorEdited();
    });
}

QMatrix4x4 ScriptModel::matrix() const
{
    const Model* model = m_model;
    if (!model) {
        qWarning() << "Internal Script Error!!";
        return {};
    }
    return model->localMatrix();
}

QString ScriptModel::interlayerTargetModel() const
{
    const Model* model = m_model;
    return model ? modelIdText(model->interlayerTargetModelId()) : QString();
}

void ScriptModel::setInterlayerTargetModel(const QString& id)
{
    Model* model = m_model;
    if (!model)
        return;
    const qint64 parsed = parseModelId(id);
    model->setInterlayerTargetModelId(isModelId(parsed) ? parsed : -1);
    emit interlayerTargetModelChanged();
}

int ScriptModel::interlayerOrder() const
{
    const Model* model = m_model;
    return model ? model->interlayerOrder() : 0;
}

void ScriptModel::setInterlayerOrder(int order)
{
    Model* model = m_model;
    if (!model)
        return;
    model->setInterlayerOrder(order);
    emit interlayerOrderChanged();
}

ScriptParameter* ScriptModel::parameter(const QString& idOrName) const
{
    if (m_disabled)
        return nullptr;
    return byKeyThenName(m_parameters, idOrName, [](const ScriptParameter* p) { return p->id(); });
}

ScriptPart* ScriptModel::part(const QString& idOrName) const
{
    if (m_disabled)
        return nullptr;
    return byKeyThenName(m_parts, idOrName, [](const ScriptPart* p) { return p->id(); });
}

ScriptDrawable* ScriptModel::drawable(const QString& id) const
{
    if (m_disabled)
        return nullptr;
    for (ScriptDrawable* drawable : m_drawables) {
        if (drawable->id() == id)
            return drawable;
    }
    return nullptr;
}

ScriptMotion* ScriptModel::motion(const QString& pathOrName) const
{
    if (m_disabled)
        return nullptr;
    return byKeyThenName(directChildren<ScriptMotion>(this), pathOrName, [](const ScriptMotion* m) {
        const Motion* motion = m->motion();
        return motion ? motion->path() : QString();
    });
}

ScriptExpression* ScriptModel::expression(const QString& pathOrName) const
{
    if (m_disabled)
        return nullptr;
    return byKeyThenName(directChildren<ScriptExpression>(this), pathOrName, [](const ScriptExpression* e) {
        const Expression* expression = e->expression();
        return expression ? expression->path() : QString();
    });
}

void ScriptModel::stopAllMotions()
{
    if (!m_disabled)
        scriptGuardedDo([this] { guarded()->stopAllMotions(); });
}

void ScriptModel::stopAllExpressions()
{
    if (!m_disabled)
        scriptGuardedDo([this] { guarded()->stopAllExpressions(); });
}

void ScriptModel::translate(float x, float y)
{
    if (!m_disabled)
        scriptGuardedDo([&] { tellPlacementRefusal("Model.translate", guarded()->transform().translate({x, y})); });
}

void ScriptModel::zoom(float value, QVector2D center)
{
    if (!m_disabled)
        scriptGuardedDo([&] { tellPlacementRefusal("Model.zoom", guarded()->transform().zoom(value, center)); });
}

void ScriptModel::rotate(float value, QVector2D center)
{
    if (!m_disabled)
        scriptGuardedDo([&] {
            tellPlacementRefusal("Model.rotate", guarded()->transform().rotate(value * degreesToRadians, center));
        });
}

bool ScriptModel::move(QJSValue json)
{
    ScriptDelegateInterface* delegate = ScriptDelegateInterface::instance();
    if (!delegate)
        return false;
    return scriptGuarded(false, [&] {
        const SceneId id = guarded()->id();
        const ScriptMove move = ScriptMove::read(json);
        return delegate->moveModel(id, move.x, move.y, move.scale, move.rotation, move.delay, move.absolute,
                                   move.interpolation);
    });
}

void ScriptModel::stopMotion()
{
    ScriptDelegateInterface* delegate = ScriptDelegateInterface::instance();
    if (!delegate)
        return;
    scriptGuardedDo([&] { delegate->stopMotion(guarded()->id()); });
}

bool ScriptModel::event(QEvent* event)
{
    return isScriptDeletion(event) || QObject::event(event);
}

} // namespace Vexalo::Orvena::Framework
