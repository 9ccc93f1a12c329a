#include "core/scene/Item.h"

#include "core/model/Model.h"
#include "framework/image/Image.h"

namespace Vexalo::Orvena::Viza {

Item::Item(Model* model)
    : QObject(model)
    , m_model(model)
{
}

Item::Item(Framework::Image* image)
    : QObject(image)
    , m_image(image)
{
}

Item::~Item() = default;

Model* Item::model() const
{
    return m_model;
}

Framework::Image* Item::image() const
{
    return m_image;
}

} // namespace Vexalo::Orvena::Viza
