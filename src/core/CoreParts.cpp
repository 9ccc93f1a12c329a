#include "core/CoreParts.h"

namespace Vexalo::Orvena::Viza {

namespace {
CoreParts& installedParts()
{
    static CoreParts parts;
    return parts;
}
} // namespace

void CoreParts::install(CoreParts parts)
{
    installedParts() = std::move(parts);
}

const CoreParts& CoreParts::installed()
{
    return installedParts();
}

} // namespace Vexalo::Orvena::Viza
