#include "script/ScriptImage.h"

#include "framework/image/Image.h"

namespace Vexalo::Orvena::Framework {

ScriptImage::ScriptImage(Image* image, QObject* parent)
    : QObject(parent)
    , m_image(image)
{
}

ScriptImage::~ScriptImage() = default;

} // namespace Vexalo::Orvena::Framework
