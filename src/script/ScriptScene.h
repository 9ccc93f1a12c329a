#pragma once
#include <QObject>
#include <QPointer>

#include "framework/scene/Scene.h"
#include <QString>

namespace Vexalo::Orvena::Framework {

// A scene as its scripts see it; scripts find it as a child of the scene.
class ScriptScene : public QObject
{
    Q_OBJECT
public:
    // Without a parent of its own it takes the scene as its parent.
    explicit ScriptScene(Scene* scene, QObject* parent = nullptr);
    ~ScriptScene() override;

    Scene* scene() const { return m_scene; }
    // "Scene_" and the scene's number; "Scene_Invalid" for a number outside 0..9999 or once the
    // scene is gone.
    QString id() const;

private:
    QPointer<Scene> m_scene;
};

} // namespace Vexalo::Orvena::Framework
