#pragma once
#include <QString>

namespace Vexalo::Orvena::Framework {

// The prefix put in front of every relative file path of a loaded item: empty for ".",
// unchanged when the folder already ends in ":", "/" or ".", else the folder and "/".
QString homePrefix(const QString& folder);

} // namespace Vexalo::Orvena::Framework
