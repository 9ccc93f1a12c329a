#include "output/VCam.h"

namespace Vexalo::Orvena::VCam {

namespace {
SharedState sharedState;
} // namespace

VCam::VCam(QObject* parent)
    : QObject(parent)
{
    const std::lock_guard lock(sharedState.mutex);
    sharedState.outputs.append(this);
}

VCam::~VCam()
{
    const std::lock_guard lock(sharedState.mutex);
    sharedState.outputs.removeAll(this);
}

SharedState& VCam::shared()
{
    return sharedState;
}

} // namespace Vexalo::Orvena::VCam
