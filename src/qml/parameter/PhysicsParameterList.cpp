#include "qml/parameter/PhysicsParameterList.h"

#include "core/model/Model.h"
#include "qml/parameter/QmlBoundary.h"
#include "tracking/control/VexaloControlParameter.h"

namespace Vexalo::Orvena::Viza::Qml {

PhysicsParameterList::PhysicsParameterList(ParameterSettingsContext* context, QObject* parent)
    : ControlParameterList(QStringLiteral("Physics"), context, parent)
{
}

PhysicsParameterList::~PhysicsParameterList() = default;

void PhysicsParameterList::append(const QString&)
{
    refuse(QStringLiteral("[E301]Failed to append(physics). Invalid call!"));
}

void PhysicsParameterList::reconnect(const QString&)
{
    refuse(QStringLiteral("[E301]Failed to reconnect(physics). Invalid call!"));
}

bool PhysicsParameterList::match(const QString&) const
{
    return true;
}

QList<ControlParameter*> PhysicsParameterList::controlParameters() const
{
    Model* live = model();
    if (!live)
        return {};
    QList<ControlParameter*> controls;
    for (VexaloControlParameter* control : live->physicsControlParameters())
        controls.append(control);
    return controls;
}

} // namespace Vexalo::Orvena::Viza::Qml
