#pragma once

#include <memory>

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>

namespace Vexalo::Orvena::Viza {

// The face landmarks over the camera picture: points in pixels of the analysed image, drawn
// stretched to the item and mirrored left to right. Setters only store; clear repaints.
class FacePreview : public QQuickPaintedItem
{
    Q_OBJECT
public:
    explicit FacePreview(QQuickItem* parent = nullptr);
    ~FacePreview() override;

    void setImageSize(const QSizeF& size);
    void setPoints(const QList<QPointF>& points);
    void setLines(const QList<QLineF>& lines);
    void clear();

    void paint(QPainter* painter) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
