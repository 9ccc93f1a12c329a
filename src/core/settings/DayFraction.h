#pragma once
#include <QtGlobal>

namespace Vexalo::Orvena::Viza {

// The time of day as a fraction 0..1 of 24 hours, for seconds since 1970 at an hour offset.
float dayFraction(qint64 seconds, int hourOffset);

} // namespace Vexalo::Orvena::Viza
