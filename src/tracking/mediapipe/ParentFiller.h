#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace Vexalo::Orvena::Viza {

// Keeps an item exactly as large as its parent item, through every change of the parent and
// of the parent's size. A child of the item, so it lives as long as the item.
class ParentFiller : public QObject
{
    Q_OBJECT
public:
    explicit ParentFiller(QQuickItem* item);

public slots:
    void resetParent(QQuickItem* parent);

private:
    void fill();

    QPointer<QQuickItem> m_item;
    QMetaObject::Connection m_width;
    QMetaObject::Connection m_height;
};

} // namespace Vexalo::Orvena::Viza
