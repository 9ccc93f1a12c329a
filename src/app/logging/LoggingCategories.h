#pragma once
#include <QLoggingCategory>

namespace Vexalo::Orvena::Viza {

// The model SDK's messages (core and framework); info and above by default.
Q_DECLARE_LOGGING_CATEGORY(lcMorvex)

} // namespace Vexalo::Orvena::Viza
