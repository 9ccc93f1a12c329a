#pragma once
#include <QLineF>
#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>

namespace Vexalo::Orvena::Framework {

// The overlay drawn over a camera preview for one analysed frame, in pixels of the processed
// image. An empty record (invalid size, empty lists) means there is nothing to draw.
struct AnalyzerDisplayInfo
{
    QSizeF imageSize;
    QList<QPointF> polygon;
    QList<QPointF> points;
    QList<QLineF> lines;
    QList<QPolygonF> polygons;
};

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::AnalyzerDisplayInfo)
