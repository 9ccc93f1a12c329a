#include "qml/mocopi/MocopiSceneContext.h"

#include "core/scene/Scene.h"

namespace Vexalo::Orvena::Viza::Qml {

MocopiSceneContext::MocopiSceneContext(Scene* scene, QObject* parent)
    : QObject(parent)
    , m_scene(scene)
{
}

MocopiSceneContext::~MocopiSceneContext() = default;

Scene* MocopiSceneContext::scene() const
{
    return m_scene;
}

} // namespace Vexalo::Orvena::Viza::Qml
