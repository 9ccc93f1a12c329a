#include "qml/motion/ExpressionContext.h"

#include "core/model/Model.h"
#include "core/scene/Scene.h"

namespace Vexalo::Orvena::Viza::Qml {

ExpressionContext::ExpressionContext(Scene* scene, Model* model, QObject* parent)
    : QObject(parent)
    , m_scene(scene)
    , m_model(model)
{
}

ExpressionContext::~ExpressionContext() = default;

Scene* ExpressionContext::scene() const
{
    return m_scene;
}

Model* ExpressionContext::model() const
{
    return m_model;
}

void ExpressionContext::setModel(Model* model)
{
    m_model = model;
}

void ExpressionContext::reloadList()
{
}

} // namespace Vexalo::Orvena::Viza::Qml
