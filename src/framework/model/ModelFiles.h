#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include "framework/model/ModelFileNames.h"
#include "framework/vizasettings/VizaSettingsDocument.h"

namespace Vexalo::Orvena::Framework {

// Everything one load read for a model: the file names its .model3.json gives, its live
// settings, where it came from and the bytes of every file by its path relative to home.
struct ModelFiles : ModelFileNames
{
    VizaSettingsDocument document;
    QUrl url;
    QUrl vizaJsonUrl;
    // Whether `document` was read from a viza.json (the folder's or the archive's) rather than
    // left in its default state because there was none or it could not be read.
    bool vizaJsonRead = false;
    // The folder every name is relative to; ends with a separator (or is empty).
    QString home;
    // Shared between copies until one of them changes.
    QMap<QString, QByteArray> entries;

    // The bytes stored under the name, also when the archive stored it in another Unicode
    // normalization form; empty when there is none.
    QByteArray fileData(const QString& name) const;
};

} // namespace Vexalo::Orvena::Framework
