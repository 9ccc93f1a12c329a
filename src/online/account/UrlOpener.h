#pragma once
#include <functional>

#include <QUrl>

namespace Vexalo::Orvena::Oidc {

// Opens a web page in the user's browser; true when the page was handed over.
using UrlOpener = std::function<bool(const QUrl&)>;

// The process-wide opener: the desktop's default URL handler unless another was installed
// (headless runs install one that never blocks). Returns the opener it replaces; an empty
// opener puts the default back.
UrlOpener setUrlOpener(UrlOpener opener);
bool openUrl(const QUrl& url);

} // namespace Vexalo::Orvena::Oidc
