// Items that collaboration participants send along with their models.
#include <exception>

#include <QDebug>

#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneImageLoad.h"
#include "core/scene/SceneModelLoad.h"
#include "framework/image/Image.h"
#include "framework/loading/Archive.h"

namespace Vexalo::Orvena::Viza {

namespace Ex = Vexalo::Morvex::Framework::Ex;

std::expected<Item*, Ex::AnyLoadError> Scene::addCollaborationItem(const QByteArray& zipData, int itemLinkId,
                                                                    Model* owner)
{
    // Only the first model file decides: an archive with one is an item model, else a picture.
    bool hasModel = false;
    for (const QString& path : Framework::listZipEntries(zipData)) {
        if (path.endsWith(QStringLiteral(".model3.json"), Qt::CaseInsensitive) && !Framework::isArchiveMetadataPath(path)) {
            hasModel = true;
            break;
        }
    }

    Item* item = nullptr;
    if (hasModel) {
        auto loaded = loadSceneModel(this, zipData, true, "addCollaborationItem");
        if (!loaded)
            return std::unexpected(Ex::AnyLoadError(std::move(loaded.error())));
        Model* model = *loaded;
        item = new Item(model);
        try {
            model->setupUi();
        } catch (const std::exception& e) {
            qWarning() << "[Scene::addCollaborationItem] set-up after load failed:" << e.what();
        }
        model->setDrawOrder(maxDrawOrder() + 1);
    } else {
        auto image = loadSceneImage(this, zipData);
        if (!image)
            return std::unexpected(Ex::AnyLoadError(std::move(image.error())));
        item = new Item(*image);
        (*image)->setDrawOrder(maxDrawOrder() + 1);
    }
    item->setCollaboration(itemLinkId, owner);
    insertItem(item);
    return item;
}

} // namespace Vexalo::Orvena::Viza
