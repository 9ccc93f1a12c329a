#pragma once
#include "sdk/framework/Type/mvxString.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

// The engine's packed version: major in bits 24-31, minor in 16-23, patch in 0-7.
class MorvexRizadeZizaEngineVersion
{
public:
    explicit MorvexRizadeZizaEngineVersion(int raw = 0);

    int GetRaw() const { return _raw; }
    int GetMajor() const { return _major; }
    int GetMinor() const { return _minor; }
    int GetPatch() const { return _patch; }
    // "MM.mm.pppp (raw)"
    mvxString ToText() const;

private:
    int _raw;
    int _major;
    int _minor;
    int _patch;
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo
