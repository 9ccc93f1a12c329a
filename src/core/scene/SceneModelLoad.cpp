#include "core/scene/SceneModelLoad.h"

#include "framework/model/Drawable.h"
#include "framework/model/Offscreen.h"

namespace Vexalo::Orvena::Viza {

void applyObjectSettings(Model& model, const QList<DrawableSetting>& drawables,
                         const QList<OffscreenSetting>& offscreens, const QString* itemName)
{
    for (const DrawableSetting& setting : drawables) {
        Framework::Drawable* drawable = model.drawable(setting.id);
        if (!drawable) {
            if (itemName)
                qWarning() << "Drawable not found:" << setting.id << "in item" << *itemName;
            else
                qWarning() << "Drawable not found:" << setting.id;
            continue;
        }
        if (setting.visible)
            drawable->setVisible(*setting.visible);
        if (setting.itemAttachEnabled)
            drawable->setItemAttachEnabled(*setting.itemAttachEnabled);
        if (setting.multiplyColor)
            drawable->setMultiplyColor(*setting.multiplyColor);
        if (setting.screenColor)
            drawable->setScreenColor(*setting.screenColor);
    }
    for (const OffscreenSetting& setting : offscreens) {
        Framework::Offscreen* offscreen = model.offscreen(setting.id);
        if (!offscreen) {
            if (itemName)
                qWarning() << "Offscreen not found:" << setting.id << "in item" << *itemName;
            else
                qWarning() << "Offscreen not found:" << setting.id;
            continue;
        }
        if (setting.multiplyColor)
            offscreen->setMultiplyColor(*setting.multiplyColor);
        if (setting.screenColor)
            offscreen->setScreenColor(*setting.screenColor);
    }
}

} // namespace Vexalo::Orvena::Viza
