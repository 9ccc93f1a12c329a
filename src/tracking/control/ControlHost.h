#pragma once
#include <optional>
#include <utility>

#include <QObject>
#include <QString>
#include <QVector2D>
#include <QVector3D>

#include "framework/vizasettings/Curve.h"

namespace Vexalo::Orvena::Framework {
class VizaSettings;
}

namespace Vexalo::Orvena::Viza {

// What the control parameters ask of the live model they are children of. They lie below the
// live core, so they find the model through this interface (qobject_cast on their parent);
// `Viza::Model` implements it.
class ControlHost
{
public:
    virtual Framework::VizaSettings* vizaSettings() const = 0;
    virtual bool hasConnection(const QString& controlId) const = 0;
    virtual void removeConnection(const QString& controlId) = 0;
    // The part of the control's tracking curve the curve editor has selected, with its kind.
    virtual std::optional<std::pair<QVector2D, Framework::CurvePointType>> selectedCurvePoint(
        const QString& controlId) const = 0;
    // The values of the transform controls "<X>", "<Y>" and "<Z>".
    virtual QVector3D transformValues() const = 0;
    // Sets the weight of the physics settings of one parameter and stores all weights.
    virtual void setPhysicsWeight(const QString& parameterId, float weight) = 0;

protected:
    ~ControlHost() = default;
};

} // namespace Vexalo::Orvena::Viza

Q_DECLARE_INTERFACE(Vexalo::Orvena::Viza::ControlHost, "Vexalo.Orvena.Viza.ControlHost")
