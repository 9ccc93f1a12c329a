#pragma once
#include "qml/parameter/ControlParameterList.h"

namespace Vexalo::Orvena::Viza::Qml {

// The parameters the model's physics moves (source "Physics"). The physics settings decide
// them, so nothing can be connected here.
class PhysicsParameterList : public ControlParameterList
{
    Q_OBJECT
public:
    explicit PhysicsParameterList(ParameterSettingsContext* context, QObject* parent = nullptr);
    ~PhysicsParameterList() override;

    void append(const QString& ctrlParamId) override;
    void reconnect(const QString& ctrlParamId) override;
    bool match(const QString& keyword) const override;
    QList<ControlParameter*> controlParameters() const override;
};

} // namespace Vexalo::Orvena::Viza::Qml
