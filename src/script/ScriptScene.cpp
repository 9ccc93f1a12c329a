#include "script/ScriptScene.h"

#include <stdexcept>

#include "framework/scene/SceneIds.h"
#include "script/ImagePainter.h"
#include "script/ScriptCalls.h"
#include "script/ScriptContext.h"
#include "script/ScriptEffect.h"

namespace Vexalo::Orvena::Framework {

namespace {
QList<ScriptScene*>& sceneWrappers()
{
    static QList<ScriptScene*> list;
    return list;
}
} // namespace

ScriptScene::ScriptScene(Scene* scene, QObject* parent)
    : QObject(parent ? parent : scene)
    , m_scene(scene)
{
    m_effect = new ScriptSceneEffect(scene, this);
    sceneWrappers().append(this);
}

ScriptScene::~ScriptScene()
{
    sceneWrappers().removeOne(this);
}

QList<ScriptScene*> ScriptScene::instances()
{
    return sceneWrappers();
}

Scene* ScriptScene::guardedScene() const
{
    Scene* scene = m_scene;
    if (!scene)
        throw std::runtime_error("Scene is null");
    return scene;
}

QString ScriptScene::id() const
{
    return scriptGuarded(QString(), [this] { return sceneIdText(qint64(guardedScene()->id())); });
}

QList<ScriptModel*> ScriptScene::models() const
{
    return scriptGuarded(QList<ScriptModel*>(), [this] {
        QList<ScriptModel*> list;
        for (Model* model : guardedScene()->models(ListOrder, NonItems)) {
            if (auto* wrapper = model->findChild<ScriptModel*>())
                list.append(wrapper);
        }
        return list;
    });
}

QList<ScriptItem*> ScriptScene::items() const
{
    return scriptGuarded(QList<ScriptItem*>(), [this] { return guardedScene()->findChildren<ScriptItem*>(); });
}

QMatrix4x4 ScriptScene::matrix() const
{
    Scene* scene = m_scene;
    if (!scene) {
        qWarning() << "Internal Script Error!!";
        return {};
    }
    return scene->localMatrix();
}

QString ScriptScene::currentModelId() const
{
    return askDelegate(QString(),
                       [](ScriptDelegateInterface& delegate) { return QString::number(delegate.currentModelId()); });
}

QObject* ScriptScene::effect() const
{
    return m_effect;
}

QObject* ScriptScene::painter() const
{
    ScriptContext* context = ScriptContext::current();
    return context ? context->painter() : nullptr;
}

int ScriptScene::width() const
{
    auto* painter = static_cast<ImagePainter*>(this->painter());
    return painter ? painter->canvas().width() : -1;
}

int ScriptScene::height() const
{
    auto* painter = static_cast<ImagePainter*>(this->painter());
    return painter ? painter->canvas().height() : -1;
}

bool ScriptScene::addModel(const QString& path)
{
    return askDelegate(false, [&path](ScriptDelegateInterface& delegate) { return delegate.addModel(path); });
}

bool ScriptScene::addItem(const QString& path)
{
    return askDelegate(false, [&path](ScriptDelegateInterface& delegate) { return delegate.addItem(path); });
}

bool ScriptScene::changeModel(const QString& modelId, const QString& path)
{
    const qint64 id = parseModelId(modelId);
    if (!isModelId(id))
        return false;
    return askDelegate(false,
                       [&](ScriptDelegateInterface& delegate) { return delegate.changeModel(SceneId(id), path); });
}

bool ScriptScene::removeModel(const QString& modelId)
{
    const qint64 id = parseModelId(modelId);
    if (!isModelId(id))
        return false;
    return askDelegate(false, [id](ScriptDelegateInterface& delegate) { return delegate.removeModel(SceneId(id)); });
}

bool ScriptScene::removeItem(const QString& itemId)
{
    const SceneObjectId id = parseSceneObjectId(itemId);
    if (!isValidObjectId(id))
        return false;
    return askDelegate(false, [&id](ScriptDelegateInterface& delegate) { return delegate.removeItem(id); });
}

void ScriptScene::translate(float x, float y)
{
    scriptGuarded(0, [&] {
        tellPlacementRefusal("Scene.translate", guardedScene()->translate(QVector2D(x, y)));
        return 0;
    });
}

void ScriptScene::zoom(float value, const QVector2D& center)
{
    scriptGuarded(0, [&] {
        tellPlacementRefusal("Scene.zoom", guardedScene()->zoom(value, center));
        return 0;
    });
}

void ScriptScene::rotate(float degree, const QVector2D& center)
{
    scriptGuarded(0, [&] {
        tellPlacementRefusal("Scene.rotate", guardedScene()->rotate(degree, center));
        return 0;
    });
}

std::optional<SceneId> ScriptScene::sceneIdOf(const QJSValue& value)
{
    qint64 n = -1;
    if (value.isNumber()) {
        const double number = value.toNumber();
        if (number >= 0 && number < double(firstModelId) && number == double(qint64(number)))
            n = qint64(number);
    } else if (value.isString()) {
        const QString text = value.toString();
        bool ok = false;
        const qint64 plain = text.toLongLong(&ok);
        if (ok)
            n = plain;
        else if (text.startsWith(QLatin1String("Scene_")))
            n = text.mid(6).toLongLong(&ok);
        if (!ok)
            n = -1;
    }
    if (!isSceneId(n))
        return std::nullopt;
    return SceneId(n);
}

bool ScriptScene::loadEffectTemplate(const QJSValue& id, const QString& path)
{
    const std::optional<SceneId> scene = sceneIdOf(id);
    if (!scene)
        return false;
    return askDelegate(false, [&](ScriptDelegateInterface& delegate) { return delegate.loadEffect(*scene, path); });
}

bool ScriptScene::loadEffectPreset(const QJSValue& id, const QString& path)
{
    return loadEffectTemplate(id, path);
}

void ScriptScene::showMessage(const QString& text)
{
    askDelegate(0, [&text](ScriptDelegateInterface& delegate) {
        delegate.showMessage(text);
        return 0;
    });
}

bool ScriptScene::event(QEvent* event)
{
    return isScriptDeletion(event) || QObject::event(event);
}

} // namespace Vexalo::Orvena::Framework
