#include "qtex/UrlConversion.h"

namespace Vexalo::Orvena::QtEx {

bool isLocalOrResourceUrl(const QUrl& url)
{
    return url.isLocalFile() || url.scheme() == QLatin1String("qrc");
}

QString urlToLocalPath(const QUrl& url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path(QUrl::FullyDecoded);
    return url.toLocalFile();
}

} // namespace Vexalo::Orvena::QtEx
