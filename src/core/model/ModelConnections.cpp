// What the editors' control parameters ask of a live model about one control's connections.
#include "core/model/Model.h"

#include <QDebug>

#include "framework/model/Parameter.h"
#include "framework/model/Physics.h"
#include "framework/vizasettings/VizaSettings.h"

namespace Vexalo::Orvena::Viza {

bool Model::hasConnection(const QString& controlId) const
{
    return vizaSettings()->anyConnectionFor(controlId).has_value();
}

void Model::removeConnection(const QString& controlId)
{
    vizaSettings()->removeConnection(controlId);
}

std::optional<std::pair<QVector2D, Framework::CurvePointType>> Model::selectedCurvePoint(const QString& controlId) const
{
    using Framework::CurvePointType;
    Framework::VizaSettings* settings = vizaSettings();
    if (!settings->connectionFor(controlId))
        return std::nullopt;
    const std::optional<int> index = settings->selectedIndex(controlId);
    const CurvePointType type = settings->selectedType(controlId);
    const Framework::Curve& curve = settings->curve(controlId);
    // A selection can outlive the point it named when the curve was replaced.
    if (!index || *index >= curve.keyframes.size())
        return std::nullopt;
    const Framework::Curve::Keyframe& keyframe = curve.keyframes[*index];
    switch (type) {
    case CurvePointType::AnchorPoint:
        return std::pair(keyframe.point, type);
    case CurvePointType::PreviousControlPoint:
        if (keyframe.previousControl)
            return std::pair(*keyframe.previousControl, type);
        return std::nullopt;
    case CurvePointType::NextControlPoint:
        if (keyframe.nextControl)
            return std::pair(*keyframe.nextControl, type);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void Model::setPhysicsWeight(const QString& parameterId, float weight)
{
    Framework::Physics* model = physics();
    if (!model) {
        qWarning() << "Failed to set physics weight! No physics!";
        return;
    }
    if (Framework::Parameter* p = parameter(parameterId))
        p->setPhysicsWeight(weight);
    vizaSettings()->setPhysicsWeights(model->outputWeights());
}

QVector3D Model::transformValues() const
{
    return QVector3D(x(), y(), zoom());
}

} // namespace Vexalo::Orvena::Viza
