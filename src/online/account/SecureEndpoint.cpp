#include "online/account/SecureEndpoint.h"

#include <QHostAddress>

namespace Vexalo::Orvena::Viza {

bool isSecureEndpoint(const QUrl& url)
{
    if (url.scheme() == QLatin1String("https"))
        return !url.host().isEmpty();
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace Vexalo::Orvena::Viza
