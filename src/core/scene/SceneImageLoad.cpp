#include "core/scene/SceneImageLoad.h"

#include <exception>

#include <QDebug>
#include <QPointer>

#include "core/scene/Image.h"
#include "core/scene/Scene.h"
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
std::expected<Image*, Vexalo::Morvex::Framework::Ex::ImageLoadError> load(Scene* scene,
                                                                                     const Source& source,
                                                                                     const QString& label)
{
    ImageLoadManager* loads = imageLoads(scene);
    Framework::ImageLimits first;
    first.decodeFrames = 1;
    ImageLoadManager::Result files = loads->load(source, nullptr, first);
    if (!files)
        return std::unexpected(std::move(files.error()));
    Image* image = nullptr;
    try {
        image = new Image(scene);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[Scene] no picture made for" << label << ":" << e.what();
        Vexalo::Morvex::Framework::Ex::ImageLoadError error;
        error.append(label.toStdString(), Vexalo::Morvex::Framework::Ex::FileErrorType::Unexpected,
                     Vexalo::Morvex::Framework::Ex::FileType::Unknown, e.what());
        return std::unexpected(std::move(error));
    }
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

std::expected<Image*, Vexalo::Morvex::Framework::Ex::ImageLoadError> loadSceneImage(Scene* scene,
                                                                                               const QString& path)
{
    return load(scene, path, path);
}

std::expected<Image*, Vexalo::Morvex::Framework::Ex::ImageLoadError>
loadSceneImage(Scene* scene, const QByteArray& zipData)
{
    return load(scene, zipData, QStringLiteral("a received item"));
}

} // namespace Vexalo::Orvena::Viza
