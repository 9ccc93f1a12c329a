#pragma once
#include "tracking/control/ControlParameter.h"

namespace Vexalo::Orvena::Viza {

// The control of the model's placement: "<X>" its horizontal position, "<Y>" its vertical
// position, "<Z>" its scale.
class TransformControlParameter : public ControlParameter
{
    Q_OBJECT
public:
    TransformControlParameter(const QString& controlId, QObject* parent);
    ~TransformControlParameter() override;

    QString name() const override;
    float value() const override;
    bool hasMorvexId() const override { return false; }
    float defaultValue() const override;
    float maximumValue() const override { return 1000.0f; }
    float minimumValue() const override { return -1000.0f; }
    bool hasCurve() const override { return false; }
};

} // namespace Vexalo::Orvena::Viza
