#include "sdk/framework/MorvexFrameworkState.h"

namespace Vexalo::Morvex::Framework {

Detail::FrameworkState& Detail::frameworkState()
{
    static FrameworkState state;
    return state;
}

} // namespace Vexalo::Morvex::Framework
