#pragma once
#include <QList>
#include <QPolygonF>
#include <QVector2D>
#include <QtGlobal>

namespace Vexalo::Orvena::Framework {

// A closed run of vertex indices; the last one connects back to the first.
using OutlineLoop = QList<quint16>;

// The border loops of a triangle mesh (three indices per triangle; a trailing incomplete
// group is ignored): one loop around each patch of triangles joined by shared edges, with
// spikes and repeated corners removed. Holes and triangles that touch a patch only at a
// corner give loops of their own.
QList<OutlineLoop> meshOutlineLoops(const QList<quint16>& triangleIndices);

// The outlines of the union of the polygons, one polygon per separate outline.
QList<QPolygonF> unitePolygons(const QList<QPolygonF>& polygons);

// Whether p lies inside the triangle or on its border, in either winding.
bool pointInTriangle(const QVector2D& p, const QVector2D& a, const QVector2D& b, const QVector2D& c);

} // namespace Vexalo::Orvena::Framework
