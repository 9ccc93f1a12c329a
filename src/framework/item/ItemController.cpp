#include "framework/item/ItemController.h"

#include "framework/model/Model.h"

namespace Vexalo::Orvena::Framework {

ItemController::ItemController(Model* host) : QObject(host), m_host(host) {}

ItemController::~ItemController() = default;

QList<QObject*> ItemController::objects() const
{
    QList<QObject*> objects;
    for (const ItemReference& item : m_items)
        objects.append(item.qobject());
    return objects;
}

std::optional<int> ItemController::indexOf(const ItemReference& item) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i] == item)
            return static_cast<int>(i);
    return std::nullopt;
}

void ItemController::remove(const ItemReference& item)
{
    if (const auto index = indexOf(item))
        m_items.removeAt(*index);
}

void ItemController::removeAt(int index)
{
    if (index >= 0 && index < m_items.size())
        m_items.removeAt(index);
}

} // namespace Vexalo::Orvena::Framework
