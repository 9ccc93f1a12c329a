#include "app/logging/LoggingCategories.h"

namespace Vexalo::Orvena::Viza {

Q_LOGGING_CATEGORY(lcMorvex, "orvena.morvex", QtInfoMsg)

} // namespace Vexalo::Orvena::Viza
