#pragma once
#include <QPointer>
#include <QVector2D>
#include <QVector3D>

#include "framework/model/Drawable.h"
#include "framework/model/Model.h"

namespace Vexalo::Orvena::Framework {

// Where an item sticks to a model: a point fixed in one triangle of one of its drawables,
// and a second point 0.1 units to its right that gives the direction the item turns with.
struct AttachPoint
{
    QPointer<Model> host;
    QPointer<Drawable> drawable;
    Drawable::Triangle triangle;
    QVector3D pointWeights;
    QVector3D directionWeights;
    // The attach point in the host's coordinates when the item was attached.
    QVector2D anchor;
};

} // namespace Vexalo::Orvena::Framework
