#pragma once
#include <QUrl>

namespace Vexalo::Orvena::Viza {

// Tokens go only where the channel itself proves who answers: TLS, or this machine.
bool isSecureEndpoint(const QUrl& url);

} // namespace Vexalo::Orvena::Viza
