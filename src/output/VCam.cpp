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

bool VCam::isActive() const
{
    return m_active;
}

void VCam::setActive(bool active)
{
    if (m_active == active)
        return;
    {
        const std::lock_guard lock(sharedState.mutex);
        if (!sharedState.available)
            return;
    }
    m_active = active;
    emit activeChanged(active);
}

SharedState& VCam::shared()
{
    return sharedState;
}

} // namespace Vexalo::Orvena::VCam
