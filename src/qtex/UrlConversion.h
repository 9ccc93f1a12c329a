#pragma once

#include <QString>
#include <QUrl>

namespace Vexalo::Orvena::QtEx {

// Whether a URL from QML names something that opens as a file: a local file or a compiled-in
// resource ("qrc").
bool isLocalOrResourceUrl(const QUrl& url);
// The path the file and image APIs take for such a URL (":/..." for resources); empty for any
// other URL.
QString urlToLocalPath(const QUrl& url);

} // namespace Vexalo::Orvena::QtEx
