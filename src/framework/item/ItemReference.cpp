#include "framework/item/ItemReference.h"

#include "framework/image/Image.h"
#include "framework/model/Model.h"

namespace Vexalo::Orvena::Framework {

Model* ItemReference::model() const
{
    const auto* model = std::get_if<Model*>(&object);
    return model ? *model : nullptr;
}

Image* ItemReference::image() const
{
    const auto* image = std::get_if<Image*>(&object);
    return image ? *image : nullptr;
}

QObject* ItemReference::qobject() const
{
    return std::visit([](auto* pointer) -> QObject* { return pointer; }, object);
}

} // namespace Vexalo::Orvena::Framework
