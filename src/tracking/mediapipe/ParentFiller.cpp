#include "tracking/mediapipe/ParentFiller.h"

namespace Vexalo::Orvena::Viza {

ParentFiller::ParentFiller(QQuickItem* item) : QObject(item), m_item(item)
{
    connect(item, &QQuickItem::parentChanged, this, &ParentFiller::resetParent);
    resetParent(item->parentItem());
}

void ParentFiller::resetParent(QQuickItem* parent)
{
    disconnect(m_width);
    disconnect(m_height);
    if (parent) {
        m_width = connect(parent, &QQuickItem::widthChanged, this, &ParentFiller::fill);
        m_height = connect(parent, &QQuickItem::heightChanged, this, &ParentFiller::fill);
    }
    fill();
}

void ParentFiller::fill()
{
    QQuickItem* item = m_item;
    if (item && item->parentItem())
        item->setSize(item->parentItem()->size());
}

} // namespace Vexalo::Orvena::Viza
