#include "core/model/WallClock.h"

#include <QDateTime>

namespace Vexalo::Orvena::Viza {

namespace {
WallClock::Source& installed()
{
    static WallClock::Source source;
    return source;
}
} // namespace

qint64 WallClock::nowMs()
{
    const Source& source = installed();
    return source ? source() : QDateTime::currentMSecsSinceEpoch();
}

WallClock::Source WallClock::setSource(Source source)
{
    Source previous = std::move(installed());
    installed() = std::move(source);
    return previous;
}

} // namespace Vexalo::Orvena::Viza
