#include "qml/morvex/MorvexExport.h"

#include <QDir>
#include <QFileInfo>

#include "core/settings/ContentRegistration.h"
#include "framework/files/ModelFileFunctions.h"

namespace Vexalo::Orvena::Viza::Qml::Morvex {

namespace {

const QString mocEnding = QStringLiteral(".moc3");

bool fail(QString* reason, const char* text)
{
    if (reason)
        *reason = QString::fromLatin1(text);
    return false;
}

} // namespace

QString modelJsonOfMoc(const QString& mocPath)
{
    if (!mocPath.endsWith(mocEnding))
        return {};
    return mocPath.chopped(mocEnding.size()) + QStringLiteral(".model3.json");
}

bool isAcceptableExport(const QString& mocPath, QString* reason)
{
    if (!QDir::isAbsolutePath(mocPath))
        return fail(reason, "Not an absolute path");
    const QString modelJson = modelJsonOfMoc(mocPath);
    if (modelJson.isEmpty())
        return fail(reason, "Not a .moc3 file");
    if (!QFileInfo(mocPath).isFile())
        return fail(reason, "No such .moc3 file");
    // Registering copies the files the settings name out of this folder, as for every model.
    const auto checked = checkRegistrableModel(modelJson);
    if (!checked) {
        if (reason)
            *reason = checked.error();
        return false;
    }
    return true;
}

bool exportOverwrites(const QString& mocPath, const QString& modelsFolder)
{
    const QString modelJson = modelJsonOfMoc(mocPath);
    const QString name = Framework::modelNameFromModelJson(modelJson).trimmed();
    return isModelFolderName(name) && modelRegistrationTarget(modelsFolder, name, modelJson).updates;
}

} // namespace Vexalo::Orvena::Viza::Qml::Morvex
