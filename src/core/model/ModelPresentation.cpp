// How the live model presents itself: its names, icon and file location, and the presentation
// switches it writes through to its live settings.
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include "core/model/Model.h"
#include "core/model/ModelImpl.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/DisplayInfo.h"
#include "framework/model/Icon.h"
#include "framework/model/Parameter.h"
#include "framework/model/Physics.h"
#include "framework/model/VedoveRazo.h"
#include "tracking/control/VexaloControlParameter.h"

namespace Vexalo::Orvena::Viza {

namespace {

// The icon file inside the home folder, or empty. The icon name comes from a file the model
// brought along, so it may only name a file in the model's own folder tree.
QString containedIconPath(const QString& home, const QString& icon)
{
    const QString clean = QDir::cleanPath(icon);
    if (icon.isEmpty() || QDir::isAbsolutePath(icon) || clean == ".." || clean.startsWith("../"))
        return {};
    const QString root = QFileInfo(home).canonicalFilePath();
    const QString file = QFileInfo(QDir(home).filePath(icon)).canonicalFilePath();
    if (root.isEmpty() || file.isEmpty())
        return {};
    const QString prefix = root.endsWith('/') ? root : root + '/';
    return file.startsWith(prefix) ? file : QString();
}

} // namespace

QString Model::name() const
{
    const Framework::VizaSettings* settings = d->vizaSettings;
    if (!settings)
        return {};
    const QString itemName = settings->itemName();
    const bool item = findChild<Framework::ItemBehavior*>() != nullptr;
    if (item && !itemName.isEmpty())
        return itemName;
    const QString modelName = settings->modelName();
    if (!modelName.isEmpty() || !itemName.isEmpty())
        return modelName.isEmpty() ? itemName : modelName;
    // An item model from outside the library names itself nowhere: it goes by its file's name.
    return item ? Framework::Model::name() : QString();
}

QString Model::displayName() const
{
    QString text = name();
    if (text.isEmpty())
        text = Framework::Model::name();
    return text.isEmpty() ? QStringLiteral("No Name") : text;
}

QUrl Model::iconUrl() const
{
    if (d->collaborationLocked) {
        const Framework::Icon* icon = findChild<Framework::Icon*>();
        if (icon && !icon->image().isNull())
            return QUrl(QStringLiteral("image://livecore/model%1").arg(id()));
    }
    const Framework::VizaSettings* settings = d->vizaSettings;
    if (!settings)
        return {};
    const QString home = homeDir();
    if (home.isEmpty() || !QFileInfo(home).isDir())
        return {};
    const QString path = containedIconPath(home, settings->modelIconPath());
    if (path.isEmpty() || !QFileInfo(path).isFile() || !QImageReader(path).canRead())
        return {};
    return QUrl::fromLocalFile(path);
}

QUrl Model::modelUrl() const
{
    return QUrl::fromLocalFile(modelJsonPath());
}

bool Model::isLocked() const
{
    return d->locked;
}

void Model::setLocked(bool locked)
{
    d->locked = locked;
}

QString Model::missingParameterText() const
{
    if (!findChild<Framework::DisplayInfo*>())
        return tr("cdi3.json を読み込めませんでした");
    QStringList missing;
    for (const VexaloControlParameter* control : findChildren<VexaloControlParameter*>()) {
        const Framework::Parameter* parameter = control->parameter();
        if (parameter && !parameter->hasDisplayInfo())
            missing.append(parameter->displayName());
    }
    return missing.join('\n');
}

void Model::setRizadeZizaEnabled(bool enabled)
{
    if (!findChild<Framework::VedoveRazo*>()) {
        qWarning("Failed to set motion sync! No motion sync!");
        return;
    }
    if (Framework::VizaSettings* settings = d->vizaSettings)
        settings->setRizadeZizaEnabled(enabled);
}

void Model::setPhysicsWeightWhole(float weight)
{
    if (Framework::Physics* model = findChild<Framework::Physics*>())
        model->setWholeWeight(weight);
    if (Framework::VizaSettings* settings = d->vizaSettings)
        settings->setPhysicsWeightWhole(weight);
}

} // namespace Vexalo::Orvena::Viza
