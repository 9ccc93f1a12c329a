#pragma once
// Models as a person, a plug-in or the model editor hands them to the library, each made from a
// complete model folder of the test's own, with where registering them must put them; and a
// digest of a folder's files to show that nothing else was written.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include "support/CopyFolder.h"

namespace registration_cases {

enum class Trap {
    None,
    LinkToText,       // the .model3.json is a link to a file that is no model
    LinkToModel,      // the .model3.json is a link to a model elsewhere
    TextureOutside,   // a texture named "../outside.png", which exists
    TextureAbsolute,  // a texture named by the absolute path of an existing picture
    TextureLinkedOut, // a texture inside the folder that is a link to a picture outside
    NotJson,
    NoMoc,            // model settings that name no moc
    TakenByOther,     // the library has a folder of that name holding another model
    NamesakeMoc,      // ... holding another model whose model file has this one's name, its moc another
    NamesakePhysics,  // ... the same, with only its physics another
    TakenByLink,      // the library has a link of that name to a folder holding this model
    RegisteredBefore, // the library holds this model under its name already
};

struct Case
{
    const char* what;
    QString fileName; // of the .model3.json in its source folder
    Trap trap;
    QString folder;   // where it lands in the models folder; empty: refused
};

inline QList<Case> cases()
{
    return {
        {"name .", "..model3.json", Trap::None, {}},
        {"name ..", "...model3.json", Trap::None, {}},
        {"name ...", "....model3.json", Trap::None, {}},
        {"name ' .. '", " .. .model3.json", Trap::None, {}},
        {"empty name", ".model3.json", Trap::None, {}},
        {"hidden name", ".hidden.model3.json", Trap::None, {}},
        {"trailing dot", "trail..model3.json", Trap::None, {}},
        {"link to a text", "link.model3.json", Trap::LinkToText, {}},
        {"link to a model", "linked.model3.json", Trap::LinkToModel, {}},
        {"texture above its folder", "climb.model3.json", Trap::TextureOutside, {}},
        {"texture by absolute path", "absolute.model3.json", Trap::TextureAbsolute, {}},
        {"texture linked out", "leak.model3.json", Trap::TextureLinkedOut, {}},
        {"not JSON", "broken.model3.json", Trap::NotJson, {}},
        {"no moc", "mocless.model3.json", Trap::NoMoc, {}},
        {"name of another model", "Taken.model3.json", Trap::TakenByOther, "Taken (1)"},
        {"model file name of another model's", "Namesake.model3.json", Trap::NamesakeMoc, "Namesake (1)"},
        {"model file name of another model's, only its physics differ", "Physics.model3.json", Trap::NamesakePhysics,
         "Physics (1)"},
        {"name of a link", "Linked.model3.json", Trap::TakenByLink, "Linked (1)"},
        {"registered before", "Again.model3.json", Trap::RegisteredBefore, "Again"},
        {"Japanese", QStringLiteral("ノリ の モデル.model3.json"), Trap::None, QStringLiteral("ノリ の モデル")},
        {"inner dots", "my.model.model3.json", Trap::None, "my.model"},
        {"mixed case with a space", "Mixed Case.model3.json", Trap::None, "Mixed Case"},
        {"upper-case ending", "Upper.MODEL3.JSON", Trap::None, "Upper"},
    };
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QJsonObject fileReferences(const QByteArray& settings)
{
    return QJsonDocument::fromJson(settings).object().value("FileReferences").toObject();
}

// The template's settings with the first texture named `texture`.
inline QByteArray withTexture(const QByteArray& settings, const QString& texture)
{
    QJsonObject root = QJsonDocument::fromJson(settings).object();
    QJsonObject references = root.value("FileReferences").toObject();
    references.insert("Textures", QJsonArray{texture});
    root.insert("FileReferences", references);
    return QJsonDocument(root).toJson();
}

// Writes the case's model into `root/<index>` from the folder of `templateJson`, and what the
// case needs in the models folder; the path to register. Folders outside the library that the
// registration must leave as they are go into `watched`.
inline QString prepare(const Case& c, int index, const QString& templateJson, const QString& root,
                       const QString& modelsFolder, QStringList* watched)
{
    const QDir base(root);
    const QString source = base.filePath(QString::number(index));
    copyFolder(QFileInfo(templateJson).absolutePath(), source);
    QFile::remove(QDir(source).filePath(QFileInfo(templateJson).fileName()));
    const QString json = QDir(source).filePath(c.fileName);
    const QByteArray settings = readAll(templateJson);
    const QString outsidePicture = base.filePath("outside.png");
    QFile::copy(QDir(source).filePath(
                    fileReferences(settings).value("Textures").toArray().at(0).toString()),
                outsidePicture);
    bool written = true;
    switch (c.trap) {
    case Trap::LinkToText:
        written = writeAll(base.filePath("notes.txt"), "root:x:0:0:root:/root:/bin/sh\n") &&
                  QFile::link(base.filePath("notes.txt"), json);
        break;
    case Trap::LinkToModel:
        written = QFile::link(templateJson, json);
        break;
    case Trap::TextureOutside:
        written = writeAll(json, withTexture(settings, "../outside.png"));
        break;
    case Trap::TextureAbsolute:
        written = writeAll(json, withTexture(settings, outsidePicture));
        break;
    case Trap::TextureLinkedOut:
        written = QFile::link(outsidePicture, QDir(source).filePath("leak.png")) &&
                  writeAll(json, withTexture(settings, "leak.png"));
        break;
    case Trap::NotJson:
        written = writeAll(json, "{ not json");
        break;
    case Trap::NoMoc:
        written = writeAll(json, R"({"Version":3,"FileReferences":{"Textures":[]}})");
        break;
    case Trap::TakenByOther: {
        // Another model whose moc has the name this one's has.
        const QString other = QDir(modelsFolder).filePath("Taken");
        copyFolder(source, other);
        written = writeAll(json, settings) && writeAll(QDir(other).filePath("Other.model3.json"), settings) &&
                  writeAll(QDir(other).filePath(
                               fileReferences(settings).value("Moc").toString()),
                           "the other model's moc");
        break;
    }
    case Trap::NamesakeMoc:
    case Trap::NamesakePhysics: {
        // The library's model of this name: the same model file, one of the files it names another.
        const QString other = QDir(modelsFolder).filePath(QFileInfo(c.fileName).fileName().section('.', 0, 0));
        copyFolder(source, other);
        const QString differing =
            fileReferences(settings).value(c.trap == Trap::NamesakeMoc ? "Moc" : "Physics").toString();
        written = !differing.isEmpty() && writeAll(json, settings) &&
                  writeAll(QDir(other).filePath(c.fileName), settings) &&
                  writeAll(QDir(other).filePath(differing), readAll(QDir(source).filePath(differing)) + " ");
        break;
    }
    case Trap::TakenByLink: {
        const QString elsewhere = base.filePath("elsewhere");
        copyFolder(source, elsewhere);
        QDir().mkpath(modelsFolder);
        written = writeAll(json, settings) && writeAll(QDir(elsewhere).filePath(c.fileName), "kept") &&
                  QFile::link(elsewhere, QDir(modelsFolder).filePath("Linked"));
        watched->append(elsewhere);
        break;
    }
    case Trap::RegisteredBefore: {
        const QString before = QDir(modelsFolder).filePath("Again");
        copyFolder(source, before);
        written = writeAll(json, settings) && writeAll(QDir(before).filePath(c.fileName), settings);
        break;
    }
    case Trap::None:
        written = writeAll(json, settings);
        break;
    }
    watched->append(source);
    return written ? json : QString();
}

// Every file below the folder, links not followed, by its path relative to the folder, with a
// digest of its bytes (a link: of where it points).
inline QMap<QString, QByteArray> digest(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        const QByteArray bytes = file.isSymLink() ? file.symLinkTarget().toUtf8() : readAll(file.filePath());
        files.insert(QDir(folder).relativeFilePath(file.filePath()),
                     QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    }
    return files;
}

// What a registration changed in the data folder that only `allowed` (a path relative to it,
// ending with "/") may hold: every file added, changed or gone elsewhere, one per line.
inline QStringList changedOutside(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after,
                                  const QString& allowed)
{
    QStringList changed;
    const auto inside = [&](const QString& path) { return !allowed.isEmpty() && path.startsWith(allowed); };
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!inside(it.key()) && after.value(it.key()) != it.value())
            changed << it.key();
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!inside(it.key()) && !before.contains(it.key()))
            changed << it.key();
    }
    return changed;
}

} // namespace registration_cases
