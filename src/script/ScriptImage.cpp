#include "script/ScriptImage.h"

#include <stdexcept>

#include "framework/image/Image.h"
#include "framework/scene/SceneIds.h"
#include "script/ScriptCalls.h"
#include "script/ScriptMove.h"

namespace Vexalo::Orvena::Framework {

ScriptImage::ScriptImage(Image* image, QObject* parent)
    : QObject(parent)
    , m_image(image)
{
}

ScriptImage::~ScriptImage() = default;

Image* ScriptImage::guardedImage() const
{
    Image* image = m_image;
    if (!image)
        throw std::runtime_error("Image is null");
    return image;
}

QString ScriptImage::id() const
{
    return scriptGuarded(QString(), [this] { return imageIdText(qint64(guardedImage()->id())); });
}

QString ScriptImage::name() const
{
    return scriptGuarded(QString(), [this] { return guardedImage()->name(); });
}

int ScriptImage::width() const
{
    return scriptGuarded(0, [this] { return guardedImage()->width(); });
}

int ScriptImage::height() const
{
    return scriptGuarded(0, [this] { return guardedImage()->height(); });
}

bool ScriptImage::move(const QJSValue& json)
{
    if (!ScriptDelegateInterface::instance())
        return false;
    return scriptGuarded(false, [&] {
        const SceneId id = guardedImage()->id();
        const ScriptMove move = ScriptMove::read(json);
        return askDelegate(false, [&](ScriptDelegateInterface& delegate) {
            return delegate.moveImage(id, move.x, move.y, move.scale, move.rotation, move.delay, move.absolute,
                                      move.interpolation);
        });
    });
}

bool ScriptImage::event(QEvent* event)
{
    return isScriptDeletion(event) || QObject::event(event);
}

} // namespace Vexalo::Orvena::Framework
