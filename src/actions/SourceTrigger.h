#pragma once
#include <QList>
#include <QString>

#include "actions/Trigger.h"

namespace Vexalo::Orvena::Framework {
class SourceParameters;
}

namespace Vexalo::Orvena::Viza {

class ActionHost;

// One range a tracking value must lie in, both ends included.
struct SourceCondition
{
    QString name;
    float min = 0.0f;
    float max = 0.0f;
};

// Active while a live model's tracking values satisfy every condition of its list.
class SourceTrigger : public Trigger
{
    Q_OBJECT
public:
    // Bound to the model (its parent), whose every new set of tracking values it tests.
    explicit SourceTrigger(ActionHost* model);
    // Bound to no model: values come through onSourceValuesChanged alone.
    explicit SourceTrigger(QObject* parent = nullptr);
    ~SourceTrigger() override;

    QList<SourceCondition> conditions() const { return m_conditions; }
    void setConditions(const QList<SourceCondition>& conditions) { m_conditions = conditions; }

    // Inactive as soon as one condition's value is missing or outside its range (NaN counts as
    // outside); active when all hold, which an empty list always does.
    void onSourceValuesChanged(const Framework::SourceParameters& values);

private:
    QList<SourceCondition> m_conditions;
};

} // namespace Vexalo::Orvena::Viza
