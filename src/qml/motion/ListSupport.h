#pragma once
#include <chrono>
#include <optional>

#include <QLatin1StringView>
#include <QString>
#include <QUrl>
#include <QVariant>

namespace Vexalo::Orvena::Viza {
class Model;
}

namespace Vexalo::Orvena::Viza::Qml {

// What the motion and expression lists and their contexts share.

// A warning box titled "Error" with one OK button, through the message-box seam.
void showListError(const QString& text);

// A fade time written from QML, in whole milliseconds; none for a negative value or one that is
// no number.
std::optional<std::chrono::milliseconds> fadeFromValue(const QVariant& value);

// Where the open-file dialog of a model starts: the folder last used in a dialog, else the
// model's folder, else the desktop.
QString startFolderFor(const Model* model);

// The path of a dropped file that may be added as a motion or expression: a local file (or a
// compiled-in resource) whose name ends in the ending; empty for a folder, a remote address or
// any other name.
QString droppedFilePath(const QUrl& url, QLatin1StringView ending);

} // namespace Vexalo::Orvena::Viza::Qml
