#include "framework/model/MorvexExpressionMotionEx.h"

#include <cstring>
#include <new>

#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework::Ex {

namespace {

const MorvexAllocationTag kTag;

void routeEvent(const MorvexMotionQueueManager*, const mvxString& value, void* data)
{
    auto* expression = static_cast<MorvexExpressionMotionEx*>(data);
    if (expression->eventHandler)
        expression->eventHandler(std::string(value.GetChars(), static_cast<std::size_t>(value.Length())));
}

} // namespace

MorvexExpressionMotionEx* MorvexExpressionMotionEx::Create(const char* buffer, int size)
{
    void* block = MorvexFramework::AllocateTagged(sizeof(MorvexExpressionMotionEx), kTag);
    if (!block)
        return nullptr;
    std::memset(block, 0, sizeof(MorvexExpressionMotionEx));
    auto* expression = ::new (block) MorvexExpressionMotionEx();
    expression->Parse(buffer, size);
    return expression;
}

MorvexExpressionMotionEx::MorvexExpressionMotionEx()
{
    queue.SetEventCallback(routeEvent, this);
}

MorvexExpressionMotionEx::~MorvexExpressionMotionEx() = default;

bool MorvexExpressionMotionEx::hasParameter(const std::string& id) const
{
    for (int i = 0; i < parameters.Count(); ++i) {
        const MorvexId* parameterId = parameters[i].parameterId;
        if (parameterId && parameterId->Text().Length() == static_cast<int>(id.size()) &&
            std::memcmp(parameterId->GetChars(), id.data(), id.size()) == 0)
            return true;
    }
    return false;
}

} // namespace Vexalo::Morvex::Framework::Ex
