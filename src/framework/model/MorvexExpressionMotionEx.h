#pragma once
#include <functional>
#include <string>

#include "sdk/framework/Motion/MorvexExpressionMotion.h"
#include "sdk/framework/Motion/MorvexMotionManager.h"

namespace Vexalo::Morvex::Framework::Ex {

// An expression that plays in a queue of its own, so any number of them can be on, fade
// and stop independently, and whose parameter list can be edited in memory.
class MorvexExpressionMotionEx : public MorvexExpressionMotion
{
public:
    // The expression read from the bytes (a document that does not parse gives one without
    // parameters); null only without memory.
    static MorvexExpressionMotionEx* Create(const char* buffer, int size);

    MorvexExpressionMotionEx();
    ~MorvexExpressionMotionEx() override;

    // Whether an entry's id text equals the id byte for byte.
    bool hasParameter(const std::string& id) const;
    mvxVector<ExpressionParameter>& parameterList() { return parameters; }
    const mvxVector<ExpressionParameter>& parameterList() const { return parameters; }

    MorvexMotionManager queue;
    // Called with the text of every user-data event a motion of the queue fires; may be empty.
    std::function<void(const std::string&)> eventHandler;
};

} // namespace Vexalo::Morvex::Framework::Ex
