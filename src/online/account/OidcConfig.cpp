#include "online/account/OidcConfig.h"

namespace Vexalo::Orvena::Oidc {

QString trimTrailingSlashes(QString text)
{
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

} // namespace Vexalo::Orvena::Oidc
