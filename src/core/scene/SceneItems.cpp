// The items of a scene: making them from files and archive bytes, adding and removing them.
#include <cmath>
#include <exception>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Image.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneImageLoad.h"
#include "core/scene/SceneImpl.h"
#include "core/scene/SceneModelLoad.h"
#include "core/settings/Settings.h"
#include "framework/FreedMemory.h"
#include "framework/files/ModelFileFunctions.h"
#include "framework/loading/Archive.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "framework/transform/Transform2D.h"
#include "framework/vizasettings/VizaSettings.h"
#include "qtex/UrlConversion.h"

namespace Vexalo::Orvena::Viza {

namespace Ex = Vexalo::Morvex::Framework::Ex;

namespace {

Ex::AnyLoadError unsupportedUrl(const QUrl& url)
{
    Ex::UnknownLoadError error;
    error.append(url.path(QUrl::FullyDecoded).toStdString(), Ex::FileErrorType::Unexpected, Ex::FileType::Unknown);
    return Ex::AnyLoadError(std::move(error));
}

} // namespace

void Scene::adoptItem(Item* item)
{
    d->items.append(item);
    connect(item, &QObject::destroyed, this, [this](QObject* gone) { d->items.removeOne(static_cast<Item*>(gone)); });
}

// An item model from a model file or archive.
template <typename Source>
static Scene::ItemResult makeModelItem(Scene* scene, const Source& source)
{
    auto loaded = loadSceneModel(scene, source, true, "createItem");
    if (!loaded)
        return std::unexpected(Ex::AnyLoadError(std::move(loaded.error())));
    auto* item = new Item(*loaded);
    try {
        (*loaded)->setupUi();
    } catch (const std::exception& e) {
        qWarning() << "[Scene::createItem] set-up after load failed:" << e.what();
    }
    return item;
}

// A picture item from a file, a folder or archive bytes.
template <typename Source>
static Scene::ItemResult makeImageItem(Scene* scene, const Source& source)
{
    auto image = loadSceneImage(scene, source);
    if (!image)
        return std::unexpected(Ex::AnyLoadError(std::move(image.error())));
    return new Item(*image);
}

Scene::ItemResult Scene::createItem(const QUrl& url)
{
    if (!QtEx::isLocalOrResourceUrl(url))
        return std::unexpected(unsupportedUrl(url));
    const QString path = QtEx::urlToLocalPath(url);
    const bool model = Framework::isModelJsonFile(QFileInfo(path));
    ItemResult created = model ? makeModelItem(this, url) : makeImageItem(this, path);
    if (created)
        adoptItem(*created);
    return created;
}

Scene::ItemResult Scene::createItem(const QByteArray& zipData)
{
    // Only the first model file decides: an archive with one is an item model, else a picture.
    // The listing keeps to the archive limits; bytes that are no archive within them are refused.
    QStringList entries;
    try {
        entries = Framework::listZipEntries(zipData);
    } catch (const std::exception& e) {
        Ex::UnknownLoadError error;
        error.append("zip data", Ex::FileErrorType::FailedToOpen, Ex::FileType::Unknown, e.what());
        return std::unexpected(Ex::AnyLoadError(std::move(error)));
    }
    bool model = false;
    for (const QString& entry : std::as_const(entries)) {
        if (Framework::isModelJsonFileName(entry) && !Framework::isArchiveMetadataPath(entry)) {
            model = true;
            break;
        }
    }
    ItemResult created = model ? makeModelItem(this, zipData) : makeImageItem(this, zipData);
    if (created) {
        (*created)->setArchiveData(zipData);
        adoptItem(*created);
    }
    return created;
}

Scene::ItemResult Scene::addItem(const QUrl& url)
{
    ItemResult created = createItem(url);
    if (!created)
        return created;
    Item* item = *created;
    item->setDrawOrder(nextDrawOrder());
    // At the centre of the view at half the view's scale.
    const QMatrix4x4 world = mvpMatrix();
    const float aspect = Framework::Transform2D::fromMatrixWithAspect(world).aspect;
    const QMatrix4x4 unit =
        Framework::Transform2D::toMatrixWithAspect(Framework::Transform2D{}, std::isfinite(aspect) && aspect != 0.0f ? aspect : 1.0f);
    const Framework::Transform2D t = Framework::Transform2D::fromMatrix(world.inverted() * unit);
    if (Framework::InterpolatedTransform2D* transform = item->transform())
        transform->setTransform(t.scaled(0.5f, QVector2D(t.x, t.y)), 0.0f, QEasingCurve::Linear);
    insertItem(item);
    return item;
}

Scene::ItemResult Scene::restoreItem(const QUrl& url, const QMatrix4x4& matrix, int order)
{
    ItemResult created = createItem(url);
    if (!created)
        return created;
    Item* item = *created;
    item->setDrawOrder(order);
    item->setTransformMatrix(matrix);
    insertItem(item);
    return item;
}

// The library's values of a registered item (its frame rate, its effector weight), and a
// fresh live-settings document named after the file for a picture from outside the library.
static void applyLibrarySettings(Settings* settings, Item* item)
{
    const QUrl url = item->url();
    if (!settings || !url.isLocalFile())
        return;
    // A picture folder's path ends in a separator; the library names it without one.
    const QString path = QDir::cleanPath(url.toLocalFile());
    Image* image = item->image();
    if (const int index = settings->itemIndex(path); index >= 0) {
        if (image) {
            const float fps = float(settings->itemFps(index));
            if (image->images().size() > 1) {
                image->setFps(fps);
            } else {
                // The frames of an animation after the first come from a load thread.
                QObject::connect(
                    image, &Framework::Image::imagesChanged, item,
                    [image, fps](const QList<QImage>& frames) {
                        if (frames.size() > 1)
                            image->setFps(fps);
                    },
                    Qt::SingleShotConnection);
            }
        }
        if (Framework::VizaSettings* live = item->vizaSettings())
            live->setItemEffectorWeight(settings->itemEffectorWeight(index));
    }
    if (image && !settings->isRegisteredItemPath(path)) {
        if (Framework::VizaSettings* live = item->vizaSettings()) {
            try {
                live->loadDocument(Framework::VizaSettingsDocument());
            } catch (const std::exception& e) {
                qWarning() << "[Scene::insertItem] fresh live settings refused:" << e.what();
            }
            const QFileInfo info(path);
            live->setItemName(info.isDir() ? QFileInfo(QDir::cleanPath(path)).fileName() : info.fileName());
        }
    }
}

void Scene::insertItem(Item* item)
{
    applyLibrarySettings(vizaCore() ? vizaCore()->settings() : nullptr, item);
    if (Model* model = item->model()) {
        addModel(static_cast<Framework::Model*>(model));
        connectModelSignals(model);
        if (!isModelId(item->ownerModelId())) {
            model->followTracking(baseModel());
            QPointer<Item> guarded = item;
            connect(this, &Scene::baseModelChanged, item, [guarded](Model* base) {
                Item* it = guarded;
                Model* follower = it ? it->model() : nullptr;
                if (follower && !it->attachedModel())
                    follower->followTracking(base);
            });
        }
    } else if (Image* image = item->image()) {
        addImage(image);
    }
    if (QObject* object = item->object())
        keepDrawOrdersDistinct(object);
    emit itemAdded(item);
    emit itemCountChanged(modelCount(Framework::Items) + imageCount(Framework::Items));
}

bool Scene::removeItem(Item* item)
{
    if (!item || !d->items.contains(item))
        return false;
    const SceneObjectId id = item->sceneObjectId();
    if (Model* holder = attachedToModel(id))
        holder->detach(item);
    if (isItemSelected(id)) {
        QList<ItemId> rest = d->selectedItemIds;
        rest.removeAll(id);
        setItemSelection(rest);
    }
    d->items.removeOne(item);
    QObject* object = item->object();
    item->setParent(nullptr);
    item->deleteLater();
    if (Model* model = qobject_cast<Model*>(object))
        Framework::Scene::removeModel(static_cast<Framework::Model*>(model));
    else if (auto* image = qobject_cast<Image*>(object))
        removeImage(image);
    if (object) {
        object->setParent(nullptr);
        object->deleteLater();
    }
    Framework::returnFreedMemorySoon();
    emit itemRemoved(id);
    emit itemCountChanged(modelCount(Framework::Items) + imageCount(Framework::Items));
    return true;
}

bool Scene::removeItemById(const ItemId& id)
{
    return removeItem(findItem(id));
}

} // namespace Vexalo::Orvena::Viza
