#pragma once
#include <QSize>

#include <optional>

namespace Vexalo::Orvena::Viza {

class Settings;

// What the video recorder asks of the live core, which lies above it: the settings, and the
// scene of a window with the size its renderer draws at.
class RecorderHost
{
public:
    struct SceneView
    {
        bool exists = false;
        // The pixel size of the scene renderer's offscreen picture; none without a renderer.
        std::optional<QSize> rendererSize;
    };

    virtual ~RecorderHost() = default;
    virtual Settings* recorderSettings() const = 0;
    virtual SceneView recorderScene(qint64 sceneId) const = 0;
};

} // namespace Vexalo::Orvena::Viza
