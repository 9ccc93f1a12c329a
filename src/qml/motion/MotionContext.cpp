#include "qml/motion/MotionContext.h"

#include "core/model/Model.h"
#include "core/scene/Scene.h"

namespace Vexalo::Orvena::Viza::Qml {

MotionContext::MotionContext(Scene* scene, Model* model, QObject* parent)
    : QObject(parent)
    , m_scene(scene)
    , m_model(model)
{
}

MotionContext::~MotionContext() = default;

Scene* MotionContext::scene() const
{
    return m_scene;
}

Model* MotionContext::model() const
{
    return m_model;
}

void MotionContext::setModel(Model* model)
{
    m_model = model;
}

void MotionContext::reloadList()
{
}

} // namespace Vexalo::Orvena::Viza::Qml
