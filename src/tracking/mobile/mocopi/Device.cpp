#include "tracking/mobile/mocopi/Device.h"

#include "tracking/mobile/mocopi/Bone.h"

namespace Vexalo::Orvena::Mocopi {

Device::Device(const QHostAddress& address, quint16 port, QObject* parent)
    : QObject(parent)
    , m_address(address)
    , m_port(port)
{
    m_bones.reserve(BoneCount);
    for (int id = 0; id < BoneCount; ++id)
        m_bones.append(new Bone(id, this));
}

Device::~Device() = default;

} // namespace Vexalo::Orvena::Mocopi
