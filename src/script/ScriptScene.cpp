#include "script/ScriptScene.h"

#include "framework/scene/Scene.h"

namespace Vexalo::Orvena::Framework {

ScriptScene::ScriptScene(Scene* scene, QObject* parent)
    : QObject(parent ? parent : scene)
    , m_scene(scene)
{
}

ScriptScene::~ScriptScene() = default;

QString ScriptScene::id() const
{
    const Scene* scene = m_scene;
    if (!scene || scene->id() >= 10000)
        return QStringLiteral("%1_Invalid").arg(QLatin1String("Scene"));
    return QStringLiteral("%1_%2").arg(QLatin1String("Scene")).arg(scene->id());
}

} // namespace Vexalo::Orvena::Framework
