// The live core as the video recorders see it: the settings, and a scene with the size its
// renderer draws at.
#include <private/qrhi_p.h>

#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "framework/rendering/SceneRenderer.h"

namespace Vexalo::Orvena::Viza {

Settings* VizaCore::recorderSettings() const
{
    return settings();
}

RecorderHost::SceneView VizaCore::recorderScene(qint64 sceneId) const
{
    SceneView view;
    Scene* found = scene(sceneId);
    if (!found)
        return view;
    view.exists = true;
    // The scene makes its renderer as a direct child of its own.
    const auto* renderer =
        found->findChild<Framework::Rendering::SceneRenderer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!renderer)
        return view;
    const QRhiTexture* target = renderer->offscreenTexture();
    view.rendererSize = target ? target->pixelSize() : renderer->viewportSize().toSize();
    return view;
}

} // namespace Vexalo::Orvena::Viza
