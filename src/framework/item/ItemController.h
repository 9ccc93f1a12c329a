#pragma once
#include <optional>

#include <QList>
#include <QObject>

#include "framework/item/ItemReference.h"

namespace Vexalo::Orvena::Framework {

class Model;

// The list of items attached to a host model, in attach order; a child of the host.
class ItemController : public QObject
{
    Q_OBJECT

public:
    explicit ItemController(Model* host);
    ~ItemController() override;

    Model* host() const { return m_host; }
    QList<ItemReference>& items() { return m_items; }
    const QList<ItemReference>& items() const { return m_items; }
    // The attached objects, in attach order.
    QList<QObject*> objects() const;

    void append(const ItemReference& item) { m_items.append(item); }
    std::optional<int> indexOf(const ItemReference& item) const;
    bool contains(const ItemReference& item) const { return indexOf(item).has_value(); }
    void remove(const ItemReference& item);
    void removeAt(int index);

private:
    Model* m_host;
    QList<ItemReference> m_items;
};

} // namespace Vexalo::Orvena::Framework
