#pragma once
#include <functional>

#include <QUrl>

class QObject;

namespace Vexalo::Orvena::Oidc {

// Told once whether a browser took the page. The desktop's opener tells it when its program
// ends, which for a browser it starts in the foreground is when that browser closes: a page
// that opened may never be told.
using UrlOpened = std::function<void(bool opened)>;

// An opener that knows at once whether the page was handed over (headless runs and tests
// install one that never blocks).
using UrlOpener = std::function<bool(const QUrl&)>;

// Installs the process-wide opener in place of the desktop's own and returns the opener it
// replaces; an empty opener puts the desktop's back.
UrlOpener setUrlOpener(UrlOpener opener);

// Opens a web page in the user's browser. The desktop's opener is the program "xdg-open", whose
// exit status tells whether any browser could take the page. `done` runs on the calling thread
// while `context` lives (always, without a context).
void openUrl(const QUrl& url, QObject* context = nullptr, UrlOpened done = {});

} // namespace Vexalo::Orvena::Oidc
