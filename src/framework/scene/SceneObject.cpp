#include "framework/scene/SceneObject.h"

#include "framework/image/Image.h"
#include "framework/model/Model.h"

namespace Vexalo::Orvena::Framework {

Model* SceneObject::model() const
{
    const auto* model = std::get_if<Model*>(&object);
    return model ? *model : nullptr;
}

Image* SceneObject::image() const
{
    const auto* image = std::get_if<Image*>(&object);
    return image ? *image : nullptr;
}

QObject* SceneObject::qobject() const
{
    return std::visit([](auto* pointer) -> QObject* { return pointer; }, object);
}

quint64 SceneObject::id() const
{
    return std::visit([](auto* pointer) -> quint64 { return pointer ? pointer->id() : 0; }, object);
}

int SceneObject::drawOrder() const
{
    return std::visit([](auto* pointer) -> int { return pointer ? pointer->drawOrder() : 0; }, object);
}

void SceneObject::setDrawOrder(int order) const
{
    std::visit(
        [order](auto* pointer) {
            if (pointer)
                pointer->setDrawOrder(order);
        },
        object);
}

} // namespace Vexalo::Orvena::Framework
