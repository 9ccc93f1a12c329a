#include "tracking/control/TransformControlParameter.h"

#include "tracking/control/ControlHost.h"

namespace Vexalo::Orvena::Viza {

TransformControlParameter::TransformControlParameter(const QString& controlId, QObject* parent)
    : ControlParameter(controlId, parent)
{
}

TransformControlParameter::~TransformControlParameter() = default;

QString TransformControlParameter::name() const
{
    if (controlId() == QLatin1String("<X>"))
        return QStringLiteral("position X");
    if (controlId() == QLatin1String("<Y>"))
        return QStringLiteral("position Y");
    if (controlId() == QLatin1String("<Z>"))
        return QStringLiteral("scale");
    return QStringLiteral("Invalid Name");
}

float TransformControlParameter::value() const
{
    const QVector3D values = liveModel()->transformValues();
    if (controlId() == QLatin1String("<X>"))
        return values.x();
    if (controlId() == QLatin1String("<Y>"))
        return values.y();
    if (controlId() == QLatin1String("<Z>"))
        return values.z();
    return 0.0f;
}

float TransformControlParameter::defaultValue() const
{
    return controlId() == QLatin1String("<Z>") ? 1.0f : 0.0f;
}

} // namespace Vexalo::Orvena::Viza
