#include "qml/drawable/DrawableSnapshot.h"

#include "framework/model/Drawable.h"
#include "framework/model/Model.h"
#include "framework/model/Offscreen.h"

namespace Vexalo::Orvena::Viza::Qml {

DrawableSnapshot DrawableSnapshot::take(const Framework::Model& model)
{
    DrawableSnapshot snapshot;
    const QList<Framework::Drawable*> drawables = model.drawables();
    const QList<Framework::Offscreen*> offscreens = model.offscreens();
    snapshot.drawables.reserve(drawables.size());
    snapshot.offscreens.reserve(offscreens.size());
    for (const Framework::Drawable* drawable : drawables) {
        if (drawable)
            snapshot.drawables.insert(drawable->id(), {drawable->visible(), drawable->itemAttachEnabled(),
                                                       drawable->multiplyColor(), drawable->screenColor()});
    }
    for (const Framework::Offscreen* offscreen : offscreens) {
        if (offscreen)
            snapshot.offscreens.insert(offscreen->id(), {offscreen->multiplyColor(), offscreen->screenColor()});
    }
    return snapshot;
}

void DrawableSnapshot::restore(Framework::Model& model) const
{
    // The invalid colour switches an override off.
    for (auto it = drawables.cbegin(); it != drawables.cend(); ++it) {
        Framework::Drawable* drawable = model.drawable(it.key());
        if (!drawable)
            continue;
        drawable->setVisible(it->visible);
        drawable->setItemAttachEnabled(it->itemAttachEnabled);
        drawable->setMultiplyColor(it->multiplyColor.value_or(QColor()));
        drawable->setScreenColor(it->screenColor.value_or(QColor()));
    }
    for (auto it = offscreens.cbegin(); it != offscreens.cend(); ++it) {
        Framework::Offscreen* offscreen = model.offscreen(it.key());
        if (!offscreen)
            continue;
        offscreen->setMultiplyColor(it->multiplyColor.value_or(QColor()));
        offscreen->setScreenColor(it->screenColor.value_or(QColor()));
    }
}

} // namespace Vexalo::Orvena::Viza::Qml
