#include "online/account/UrlOpener.h"

#include <QDesktopServices>

namespace Vexalo::Orvena::Oidc {

namespace {
UrlOpener& installed()
{
    static UrlOpener opener;
    return opener;
}
} // namespace

UrlOpener setUrlOpener(UrlOpener opener)
{
    UrlOpener previous = std::move(installed());
    installed() = std::move(opener);
    return previous;
}

bool openUrl(const QUrl& url)
{
    if (const UrlOpener& opener = installed())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

} // namespace Vexalo::Orvena::Oidc
