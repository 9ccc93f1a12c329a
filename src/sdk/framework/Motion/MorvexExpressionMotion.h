#pragma once
#include <cstdint>

#include "sdk/framework/Id/MorvexId.h"
#include "sdk/framework/Motion/AMorvexMotion.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework {

// One parameter's share of the expressions playing at once, folded by AccumulateParameters
// and applied by its owner.
struct ExpressionParameterMix
{
    const MorvexId* parameterId = nullptr; // null: the record is ignored
    float additive = 0.0f;
    float multiply = 1.0f;
    float overwrite = 0.0f;
};

// A fixed set of parameter adjustments read from a .exp3.json. It has no timeline: it plays
// until a fade-out request or StopAll ends its entry.
class MorvexExpressionMotion : public AMorvexMotion
{
public:
    enum ExpressionBlend : std::int32_t
    {
        Add = 0,
        Multiply = 1,
        Overwrite = 2,
    };

    struct ExpressionParameter
    {
        const MorvexId* parameterId = nullptr;
        ExpressionBlend blend = Add;
        float value = 0.0f;
    };

    // Null only without memory; a file that does not parse gives an expression with no
    // parameters.
    static MorvexExpressionMotion* Create(const char* buffer, int size);

    MorvexExpressionMotion() = default;
    ~MorvexExpressionMotion() override;

    void Parse(const char* buffer, int size);
    void ApplyFrame(MorvexModel* model, float userTimeSeconds, float fadeWeight,
                    MorvexMotionQueueEntry* entry) override;
    void AccumulateParameters(MorvexModel* model, float userTimeSeconds, MorvexMotionQueueEntry* entry,
                              mvxVector<ExpressionParameterMix>* mixes, int expressionIndex, float fadeWeight);
    mvxVector<ExpressionParameter> GetParameters() const { return parameters; }

protected:
    // Subclasses that edit an expression in memory change the list in place.
    mvxVector<ExpressionParameter> parameters;
};

} // namespace Vexalo::Morvex::Framework
