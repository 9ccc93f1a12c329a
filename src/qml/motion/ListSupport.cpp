#include "qml/motion/ListSupport.h"

#include <cmath>
#include <limits>

#include <QFileInfo>
#include <QStandardPaths>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/settings/Settings.h"
#include "qtex/Dialogs.h"
#include "qtex/UrlConversion.h"

namespace Vexalo::Orvena::Viza::Qml {

void showListError(const QString& text)
{
    QtEx::showMessageBox({QMessageBox::Warning, QStringLiteral("Error"), text, QMessageBox::Ok});
}

std::optional<std::chrono::milliseconds> fadeFromValue(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Beyond what a 64-bit count holds no fade is meant either.
    if (!ok || !std::isfinite(number) || number < 0.0 || number >= 9.0e18)
        return std::nullopt;
    return std::chrono::milliseconds(static_cast<qint64>(number));
}

QString startFolderFor(const Model* model)
{
    const VizaCore* core = model ? model->vizaCore() : nullptr;
    const Settings* settings = core ? core->settings() : nullptr;
    QString folder = settings ? settings->lastOpenedDir() : QString();
    if (folder.isEmpty() && model)
        folder = model->homeDir();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return folder;
}

QString droppedFilePath(const QUrl& url, QLatin1StringView ending)
{
    if (!QtEx::isLocalOrResourceUrl(url))
        return {};
    // A file URL naming another machine is a network share, not a file of this one.
    if (url.isLocalFile() && !url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return {};
    const QString path = QtEx::urlToLocalPath(url);
    if (path.isEmpty() || !path.endsWith(ending, Qt::CaseInsensitive) || QFileInfo(path).isDir())
        return {};
    return path;
}

} // namespace Vexalo::Orvena::Viza::Qml
