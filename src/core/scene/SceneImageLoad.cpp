#include "core/scene/SceneImageLoad.h"

#include <QDebug>
#include <QPointer>

#include "core/scene/Scene.h"
#include "framework/image/Image.h"
#include "framework/loading/ImageLoadManager.h"

namespace Vexalo::Orvena::Viza {

namespace {

using Framework::ImageLoadManager;

// The scene's image loads; they go with the scene, which waits for the running ones.
ImageLoadManager* imageLoads(Scene* scene)
{
    auto* loads = scene->findChild<ImageLoadManager*>(QString(), Qt::FindDirectChildrenOnly);
    return loads ? loads : new ImageLoadManager(scene);
}

void reportCut(const Framework::ImageFiles& files, const QString& source)
{
    if (files.framesLeftOut > 0)
        qWarning().noquote() << "[Scene] animation of" << source << "cut to" << files.images.size() << "frames;"
                             << files.framesLeftOut << "frames beyond the memory limit of one image item left out";
}

template <typename Source>
std::expected<Framework::Image*, Vexalo::Morvex::Framework::Ex::ImageLoadError> load(Scene* scene,
                                                                                     const Source& source,
                                                                                     const QString& label)
{
    ImageLoadManager* loads = imageLoads(scene);
    Framework::ImageLimits first;
    first.decodeFrames = 1;
    ImageLoadManager::Result files = loads->load(source, nullptr, first);
    if (!files)
        return std::unexpected(std::move(files.error()));
    auto* image = new Framework::Image(scene);
    image->applyLoadResult(*files);
    if (files->complete) {
        reportCut(*files, label);
        return image;
    }
    // The whole animation decodes again from its first frame, at the size the first was given.
    loads->loadAsync(source, image).then(image, [image, label](const ImageLoadManager::Result& whole) {
        if (!whole) {
            qWarning().noquote() << "[Scene] frames of" << label << "failed to load; the first frame stays";
            return;
        }
        reportCut(*whole, label);
        image->setImages(whole->images);
    });
    return image;
}

} // namespace

std::expected<Framework::Image*, Vexalo::Morvex::Framework::Ex::ImageLoadError> loadSceneImage(Scene* scene,
                                                                                               const QString& path)
{
    return load(scene, path, path);
}

std::expected<Framework::Image*, Vexalo::Morvex::Framework::Ex::ImageLoadError>
loadSceneImage(Scene* scene, const QByteArray& zipData)
{
    return load(scene, zipData, QStringLiteral("a received item"));
}

} // namespace Vexalo::Orvena::Viza
