// The items of a scene: the list, and items made from stored files.
#include <QDebug>
#include <QFileInfo>

#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneImageLoad.h"
#include "core/scene/SceneModelLoad.h"
#include "framework/image/Image.h"
#include "framework/item/ItemBehavior.h"

namespace Vexalo::Orvena::Viza {

namespace Ex = Vexalo::Morvex::Framework::Ex;

QList<Item*> Scene::items() const
{
    QList<Item*> result;
    collectItems(result);
    return result;
}

void Scene::collectItems(QList<Item*>& into) const
{
    const QList<Framework::SceneObject> list = objects();
    for (const Framework::SceneObject& object : list) {
        QObject* wrapped = object.qobject();
        if (!wrapped || !wrapped->findChild<Framework::ItemBehavior*>(QString(), Qt::FindDirectChildrenOnly))
            continue;
        if (Item* item = wrapped->findChild<Item*>(QString(), Qt::FindDirectChildrenOnly))
            into.append(item);
    }
}

std::expected<Item*, Ex::AnyLoadError> Scene::createItem(const QUrl& url)
{
    if (!url.isLocalFile()) {
        Ex::UnknownLoadError error;
        error.append(url.toString().toStdString(), Ex::FileErrorType{}, Ex::FileType{}, "Unsupported URL");
        return std::unexpected(Ex::AnyLoadError(std::move(error)));
    }
    const QString path = url.toLocalFile();
    if (path.endsWith(QStringLiteral(".model3.json"), Qt::CaseInsensitive)) {
        auto loaded = loadSceneModel(this, url, true, "createItem");
        if (!loaded)
            return std::unexpected(Ex::AnyLoadError(std::move(loaded.error())));
        Model* model = *loaded;
        auto* item = new Item(model);
        try {
            model->setupUi();
        } catch (const std::exception& e) {
            qWarning() << "[Scene::createItem] set-up after load failed:" << e.what();
        }
        return item;
    }

    auto image = loadSceneImage(this, path);
    if (!image)
        return std::unexpected(Ex::AnyLoadError(std::move(image.error())));
    return new Item(*image);
}

void Scene::insertItem(Item* item)
{
    if (Model* model = item->model())
        addModel(static_cast<Framework::Model*>(model));
    else if (Framework::Image* image = item->image())
        addImage(image);
    emit itemAdded(item);
}

std::expected<Item*, Ex::AnyLoadError> Scene::restoreItem(const QUrl& url, const QMatrix4x4& matrix, int order)
{
    auto created = createItem(url);
    if (!created)
        return created;
    Item* item = *created;
    if (Model* model = item->model())
        model->setDrawOrder(order);
    else if (Framework::Image* image = item->image())
        image->setDrawOrder(order);
    item->setTransformMatrix(matrix);
    insertItem(item);
    return item;
}

} // namespace Vexalo::Orvena::Viza
