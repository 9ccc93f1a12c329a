// Items that collaboration participants share along with their models.
#include <exception>

#include <QDebug>
#include <QPointer>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"

namespace Vexalo::Orvena::Viza {

namespace Ex = Vexalo::Morvex::Framework::Ex;

Scene::ItemResult Scene::addCollaborationItem(const QByteArray& zipData, int collaborationLinkId, Model* owner)
{
    ItemResult created = createItem(zipData);
    if (!created)
        return created;
    Item* item = *created;
    item->setDrawOrder(nextDrawOrder());
    item->setCollaboration(collaborationLinkId, owner);
    insertItem(item);
    // Its drawing comes with the insertion, shown: it waits hidden until the participant's state
    // shows it and places it on their model.
    item->setVisible(false);
    return item;
}

void Scene::removeCollaborationItems(int userNo, const QList<QPointer<Item>>& collabItems)
{
    // A slot: nothing it meets may reach the model that asked.
    try {
        CollaborationManagerPort* collaboration = vizaCore() ? vizaCore()->collaborationManagerPort() : nullptr;
        for (const QPointer<Item>& entry : collabItems) {
            Item* item = entry;
            if (!item || !item->object())
                continue;
            qDebug() << "Remove collaboration item:" << userNo << item->name();
            // Only received items carry a link id; for another item the manager has nothing to forget.
            if (const std::optional<int> link = item->collaborationLinkId(); collaboration && link)
                collaboration->removeReceivedItem(userNo, *link);
            removeItem(item);
        }
    } catch (const std::exception& e) {
        qWarning() << "[Scene::removeCollaborationItems] failed:" << e.what();
    }
}

} // namespace Vexalo::Orvena::Viza
