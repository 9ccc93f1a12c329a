#pragma once
#include <expected>

#include <QByteArray>
#include <QString>

#include "framework/loading/LoadErrors.h"

namespace Vexalo::Orvena::Viza {

class Image;
class Scene;

// A new image item of the scene from a picture, folder or archive path, or from archive bytes.
// The first frame is decoded here so the item shows at once; the other frames of an animation
// decode on one of the scene's load threads and replace the frames when they are all there.
// That load belongs to the image: deleting it, or the scene, stops it. Once the run has used
// up its picture ids the picture is refused with a load error saying so.
std::expected<Image*, Vexalo::Morvex::Framework::Ex::ImageLoadError> loadSceneImage(Scene* scene,
                                                                                               const QString& path);
std::expected<Image*, Vexalo::Morvex::Framework::Ex::ImageLoadError>
loadSceneImage(Scene* scene, const QByteArray& zipData);

} // namespace Vexalo::Orvena::Viza
