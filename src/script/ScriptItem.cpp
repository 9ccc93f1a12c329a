#include "script/ScriptItem.h"

#include "framework/image/Image.h"
#include "framework/model/Model.h"

namespace Vexalo::Orvena::Framework {

ScriptItem::ScriptItem(Model* model, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
}

ScriptItem::ScriptItem(Image* image, QObject* parent)
    : QObject(parent)
    , m_image(image)
{
}

ScriptItem::~ScriptItem() = default;

} // namespace Vexalo::Orvena::Framework
