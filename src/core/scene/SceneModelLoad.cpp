#include "core/scene/SceneModelLoad.h"

#include "framework/model/Drawable.h"
#include "framework/model/Offscreen.h"

namespace Vexalo::Orvena::Viza {

Vexalo::Morvex::Framework::Ex::ModelLoadError modelNotMade(const QString& source, const char* reason)
{
    namespace Ex = Vexalo::Morvex::Framework::Ex;
    Ex::ModelLoadError error;
    error.append(source.toStdString(), Ex::FileErrorType::Unexpected, Ex::FileType::ModelJson, reason);
    return error;
}

void captureObjectSettings(const Model& model, QList<DrawableSetting>& drawables, QList<OffscreenSetting>& offscreens)
{
    for (Framework::Drawable* drawable : model.drawables()) {
        DrawableSetting setting;
        setting.id = drawable->id();
        if (!drawable->visible())
            setting.visible = false;
        if (!drawable->itemAttachEnabled())
            setting.itemAttachEnabled = false;
        setting.multiplyColor = drawable->multiplyColor();
        setting.screenColor = drawable->screenColor();
        if (setting.visible || setting.itemAttachEnabled || setting.multiplyColor || setting.screenColor)
            drawables.append(setting);
    }
    for (Framework::Offscreen* offscreen : model.offscreens()) {
        OffscreenSetting setting;
        setting.id = offscreen->id();
        setting.multiplyColor = offscreen->multiplyColor();
        setting.screenColor = offscreen->screenColor();
        if (setting.multiplyColor || setting.screenColor)
            offscreens.append(setting);
    }
}

void applyObjectSettings(Model& model, const QList<DrawableSetting>& drawables,
                         const QList<OffscreenSetting>& offscreens, const QString* itemName)
{
    const auto warnNotFound = [itemName](const char* notFound, const QString& id) {
        if (itemName)
            qWarning() << notFound << id << "in item" << *itemName;
        else
            qWarning() << notFound << id;
    };
    for (const DrawableSetting& setting : drawables) {
        Framework::Drawable* drawable = model.drawable(setting.id);
        if (!drawable) {
            warnNotFound("Drawable not found:", setting.id);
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
            warnNotFound("Offscreen not found:", setting.id);
            continue;
        }
        if (setting.multiplyColor)
            offscreen->setMultiplyColor(*setting.multiplyColor);
        if (setting.screenColor)
            offscreen->setScreenColor(*setting.screenColor);
    }
}

} // namespace Vexalo::Orvena::Viza
