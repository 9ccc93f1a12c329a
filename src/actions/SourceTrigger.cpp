#include "actions/SourceTrigger.h"

#include "actions/ActionHost.h"
#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Viza {

SourceTrigger::SourceTrigger(ActionHost* model)
    : Trigger(model ? model->actionHostObject() : nullptr)
{
    if (model) {
        model->connectSourceValues(this, [this](const Framework::SourceParameters& values) {
            onSourceValuesChanged(values);
        });
    }
}

SourceTrigger::SourceTrigger(QObject* parent)
    : Trigger(parent)
{
}

SourceTrigger::~SourceTrigger() = default;

void SourceTrigger::onSourceValuesChanged(const Framework::SourceParameters& values)
{
    for (const SourceCondition& condition : std::as_const(m_conditions)) {
        if (!values.contains(condition.name)) {
            setActive(false);
            return;
        }
        const float value = values.value(condition.name);
        // Written so that NaN fails the test.
        if (!(value >= condition.min && value <= condition.max)) {
            setActive(false);
            return;
        }
    }
    setActive(true);
}

} // namespace Vexalo::Orvena::Viza
