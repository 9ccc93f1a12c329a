#pragma once
#include <optional>

#include <QJSValue>
#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector2D>

#include "framework/scene/Scene.h"
#include "script/ScriptItem.h"
#include "script/ScriptModel.h"

namespace Vexalo::Orvena::Framework {

class ScriptSceneEffect;

// A scene as its scripts see it: its id, models and items, its matrix and transforms, adding,
// replacing and removing models and items of the application's current scene, effect presets,
// and the painter of the script that asks. Every scene wrapper is listed process-wide while it
// lives; scripts find it below the scene.
class ScriptScene : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QList<Vexalo::Orvena::Framework::ScriptModel*> models READ models)
    Q_PROPERTY(QList<Vexalo::Orvena::Framework::ScriptItem*> items READ items)
    Q_PROPERTY(QMatrix4x4 matrix READ matrix CONSTANT)
    Q_PROPERTY(QString currentModelId READ currentModelId)
    Q_PROPERTY(QObject* effect READ effect CONSTANT)
    Q_PROPERTY(QObject* painter READ painter CONSTANT)
    Q_PROPERTY(int width READ width CONSTANT)
    Q_PROPERTY(int height READ height CONSTANT)

public:
    // Without a parent of its own it takes the scene as its parent.
    explicit ScriptScene(Scene* scene, QObject* parent = nullptr);
    ~ScriptScene() override;

    // Every scene wrapper alive, in the order they were made.
    static QList<ScriptScene*> instances();

    Scene* scene() const { return m_scene; }
    // "Scene_" and the scene's number; "Scene_Invalid" for a number outside 0..9999; empty once
    // the scene is gone.
    QString id() const;
    QList<ScriptModel*> models() const;
    QList<ScriptItem*> items() const;
    QMatrix4x4 matrix() const;
    // The current model of the application's current scene, in decimal; empty without a
    // delegate.
    QString currentModelId() const;
    QObject* effect() const;
    // The painter of the script that entered its engine last; the same for every scene.
    QObject* painter() const;
    int width() const;
    int height() const;

    Q_INVOKABLE bool addModel(const QString& path);
    Q_INVOKABLE bool addItem(const QString& path);
    Q_INVOKABLE bool changeModel(const QString& modelId, const QString& path);
    Q_INVOKABLE bool removeModel(const QString& modelId);
    Q_INVOKABLE bool removeItem(const QString& itemId);
    Q_INVOKABLE void translate(float x, float y);
    Q_INVOKABLE void zoom(float value, const QVector2D& center);
    Q_INVOKABLE void rotate(float degree, const QVector2D& center);
    // The registered effect of that display name, on the scene of that id (a number or the text
    // "Scene_N"); false when none was applied.
    Q_INVOKABLE bool loadEffectTemplate(const QJSValue& id, const QString& path);
    Q_INVOKABLE bool loadEffectPreset(const QJSValue& id, const QString& path);
    Q_INVOKABLE void showMessage(const QString& text);

    // A scene id a script gives: a whole number from 0 to 9999 or its text form "Scene_N"; none
    // for anything else.
    static std::optional<SceneId> sceneIdOf(const QJSValue& value);

protected:
    bool event(QEvent* event) override;

private:
    // The scene, or "Scene is null" thrown.
    Scene* guardedScene() const;

    QPointer<Scene> m_scene;
    QPointer<ScriptSceneEffect> m_effect;
};

} // namespace Vexalo::Orvena::Framework
