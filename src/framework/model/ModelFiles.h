#pragma once
#include <functional>
#include <optional>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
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
    // Every .viza.json the model's folder holds, by name; more than one means a choice was made.
    QStringList vizaJsonNames;
    // Whether `document` was read from a viza.json (the folder's or the archive's) rather than
    // left in its default state because there was none or it could not be read.
    bool vizaJsonRead = false;
    // The folder every name is relative to; ends with a separator (or is empty).
    QString home;
    // Shared between copies until one of them changes.
    QMap<QString, QByteArray> entries;

    // The bytes of the entry the name stands for (resolveModelFileName); empty when there is
    // none.
    QByteArray fileData(const QString& name) const;
};

// The one way a file name that a model's files give is matched to the files a folder or an
// archive holds, relative to the model's home: the name itself when `has` it; else the name
// in another Unicode normalization form (archives made on other systems often store
// decomposed names); else the one name of `names` that differs from it only in letter case
// (models made where file names ignore case), which is logged. Nothing when none or several
// match. `names` is asked for only when the first two steps fail; every name it gives must
// already lie inside the model's folder or archive.
std::optional<QString> resolveModelFileName(const QString& name, const std::function<bool(const QString&)>& has,
                                            const std::function<QStringList()>& names);

} // namespace Vexalo::Orvena::Framework
