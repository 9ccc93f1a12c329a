#pragma once

#include <memory>

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>

namespace Vexalo::Orvena::Viza {

// Both hands' landmarks over the camera picture, the left hand in magenta and the right in
// yellow, mapped like the face preview. Setters only store; clear repaints.
class HandsPreview : public QQuickPaintedItem
{
    Q_OBJECT
public:
    explicit HandsPreview(QQuickItem* parent = nullptr);
    ~HandsPreview() override;

    void setImageSize(const QSizeF& size);
    void setLeftPolygon(const QList<QPointF>& polygon);
    void setLeftPoints(const QList<QPointF>& points);
    void setLeftLines(const QList<QLineF>& lines);
    void setRightPolygon(const QList<QPointF>& polygon);
    void setRightPoints(const QList<QPointF>& points);
    void setRightLines(const QList<QLineF>& lines);
    void clear();

    void paint(QPainter* painter) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
