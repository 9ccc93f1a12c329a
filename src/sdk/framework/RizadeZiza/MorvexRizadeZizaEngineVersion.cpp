#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineVersion.h"

#include <cstdint>
#include <cstdio>

namespace Vexalo::Morvex::Framework::VedoveRazo {

MorvexRizadeZizaEngineVersion::MorvexRizadeZizaEngineVersion(int raw)
    : _raw(raw), _major(static_cast<int>((static_cast<std::uint32_t>(raw) >> 24) & 0xFFu)),
      _minor(static_cast<int>((static_cast<std::uint32_t>(raw) >> 16) & 0xFFu)),
      _patch(static_cast<int>(static_cast<std::uint32_t>(raw) & 0xFFu))
{
}

mvxString MorvexRizadeZizaEngineVersion::ToText() const
{
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d (%d)", _major, _minor, _patch, _raw);
    return mvxString(text);
}

} // namespace Vexalo::Morvex::Framework::VedoveRazo
