#pragma once
#include <QPointer>

#include "framework/model/Parameter.h"
#include "tracking/control/ControlParameter.h"

namespace Vexalo::Orvena::Viza {

// The control of one model parameter; its control id is the parameter id. A parameter that the
// model's physics drives has no curve and no connection of its own: its weight is the physics
// weight.
class VexaloControlParameter : public ControlParameter
{
    Q_OBJECT
public:
    VexaloControlParameter(const QString& controlId, QObject* parent);
    ~VexaloControlParameter() override;

    QString name() const override;
    float value() const override;
    bool hasMorvexId() const override { return true; }
    float defaultValue() const override;
    float maximumValue() const override;
    float minimumValue() const override;
    std::optional<float> weight() const override;
    void setWeight(float weight) override;
    bool hasCurve() const override;
    bool isFree() const override;
    bool isConnectable() const override;

    float baseValue() const;
    // The value before physics; clamped into the range, a non-finite value becomes 0.
    void setValue(float value);
    void resetValue();
    bool hasPrePhysicsValue() const;
    float prePhysicsValue() const;
    int keyCount() const;
    float keyValue(int index) const;
    bool isPhysicsParameter() const;
    bool isInDisplayInfo() const;

    // Null when the model has no parameter of the id.
    Framework::Parameter* parameter() const { return m_parameter.data(); }

private:
    QPointer<Framework::Parameter> m_parameter;
};

} // namespace Vexalo::Orvena::Viza
