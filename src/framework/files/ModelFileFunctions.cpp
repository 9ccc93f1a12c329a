#include "framework/files/ModelFileFunctions.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

#include "framework/files/PathContainment.h"
#include "framework/loading/Archive.h"
#include "framework/vizasettings/VizaJson.h"
#include "sdk/framework/RizadeZiza/MorvexModelRizadeZizaSettingJson.h"

namespace Vexalo::Orvena::Framework {

using Vexalo::Morvex::Framework::VedoveRazo::MorvexModelRizadeZizaSettingJson;

namespace {

const QString ModelJsonSuffix = QStringLiteral(".model3.json");
const QString IconPrefix = QStringLiteral("ico_");

// Regular files directly in the folder, no links, by name with letter case respected.
QFileInfoList folderFiles(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
}

QString utf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// The folder's live settings, or nothing when it has none or they cannot be read (logged).
std::optional<VizaSettingsDocument> readFolderVizaJson(const QString& folder)
{
    const QString name = findVizaJsonFile(folder);
    if (name.isEmpty())
        return std::nullopt;
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("Failed to open file: %1").arg(path);
        return std::nullopt;
    }
    try {
        return convertVizaJson(file.readAll());
    } catch (const std::exception& e) {
        qWarning().noquote() << e.what();
    }
    return std::nullopt;
}

void appendName(QStringList& names, const QString& name)
{
    if (!name.isEmpty())
        names.append(name);
}

} // namespace

bool isModelJsonFileName(const QString& path)
{
    return path.endsWith(ModelJsonSuffix, Qt::CaseInsensitive);
}

bool isVizaJsonFileName(const QString& path)
{
    return path.endsWith(QStringLiteral(".viza.json"), Qt::CaseInsensitive);
}

bool isEffectFileName(const QString& path)
{
    return path.endsWith(QStringLiteral(".effect.json"), Qt::CaseInsensitive);
}

bool isModelJsonFile(const QFileInfo& file)
{
    return file.isFile() && isModelJsonFileName(file.filePath());
}

bool isEffectFile(const QFileInfo& file)
{
    return file.isFile() && isEffectFileName(file.filePath());
}

bool isImageFile(const QFileInfo& file)
{
    if (!file.isFile())
        return false;
    QImageReader reader(file.filePath());
    return reader.canRead();
}

bool isIconFile(const QFileInfo& file)
{
    return file.fileName().startsWith(IconPrefix) && isImageFile(file);
}

QString findVizaJsonFile(const QString& folder)
{
    for (const QFileInfo& file : folderFiles(folder)) {
        if (isVizaJsonFileName(file.fileName()))
            return file.fileName();
    }
    return {};
}

QString findIconFile(const QString& folder)
{
    for (const QFileInfo& file : folderFiles(folder)) {
        if (isIconFile(file))
            return file.fileName();
    }
    return {};
}

QStringList findImageFiles(const QString& folder)
{
    QStringList names;
    for (const QFileInfo& file : folderFiles(folder)) {
        if (!file.fileName().startsWith(IconPrefix) && isImageFile(file))
            names.append(file.fileName());
    }
    return names;
}

QString findModelJsonFile(const QString& folder)
{
    for (const QFileInfo& file : folderFiles(folder)) {
        if (isModelJsonFileName(file.fileName()))
            return file.fileName();
    }
    return {};
}

QString findModelIcon(const QString& folder)
{
    if (const auto document = readFolderVizaJson(folder)) {
        if (!document->model.icon.isEmpty())
            return document->model.icon;
        if (!document->item.icon.isEmpty())
            return document->item.icon;
    }
    return findIconFile(folder);
}

QString modelNameFromModelJson(const QString& path)
{
    if (!isModelJsonFileName(path))
        return {};
    return QFileInfo(path).fileName().chopped(ModelJsonSuffix.size());
}

QStringList modelSettingFiles(MorvexModelRizadeZizaSettingJson& setting)
{
    QStringList names;
    appendName(names, utf8(setting.GetMocPath()));
    for (int i = 0; i < setting.GetNumberOfTextures(); ++i)
        appendName(names, utf8(setting.GetTexturePathAt(i)));
    appendName(names, utf8(setting.GetPhysicsPath()));
    appendName(names, utf8(setting.GetPosePath()));
    appendName(names, utf8(setting.GetDisplayInfoPath()));
    appendName(names, utf8(setting.GetUserDataPath()));
    if (setting.HasRizadeZizaFile())
        appendName(names, utf8(setting.GetRizadeZizaFileName()));
    for (int i = 0; i < setting.GetNumberOfExpressions(); ++i)
        appendName(names, utf8(setting.GetExpressionPathAt(i)));
    for (int group = 0; group < setting.GetNumberOfMotionGroups(); ++group) {
        const char* groupName = setting.GetMotionGroupNameAt(group);
        for (int i = 0; i < setting.GetNumberOfMotions(groupName); ++i) {
            appendName(names, utf8(setting.GetMotionPathAt(groupName, i)));
            appendName(names, utf8(setting.GetMotionSoundPathAt(groupName, i)));
        }
    }
    return names;
}

QStringList vizaJsonReferencedFiles(const QString& folder)
{
    QStringList names;
    const auto document = readFolderVizaJson(folder);
    if (!document)
        return names;
    for (const auto& motion : document->motions) {
        if (motion.fileKey != u"Clear" && motion.fileKey != u"Stop")
            names.append(motion.fileKey);
    }
    for (const auto& expression : document->expressions) {
        if (expression.fileKey != u"Clear")
            names.append(expression.fileKey);
    }
    return names;
}

QStringList modelJsonRelativeFiles(const QFileInfo& modelFile)
{
    if (!isModelJsonFile(modelFile))
        throw std::runtime_error("Invalid model3.json File Info!");
    QFile file(modelFile.filePath());
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Failed to open model.json!!");
    const QByteArray bytes = file.readAll();
    MorvexModelRizadeZizaSettingJson setting(bytes.constData(), int(bytes.size()));
    if (!setting.Document() || setting.Document()->GetParseError())
        throw std::runtime_error("Invalid model3.json!");

    const QString folder = modelFile.absolutePath();
    QStringList names{modelFile.fileName()};
    names += modelSettingFiles(setting);
    names.append(findVizaJsonFile(folder));
    names += vizaJsonReferencedFiles(folder);
    names.append(findModelIcon(folder));

    QStringList unique;
    for (const QString& name : names) {
        if (!name.isEmpty() && !unique.contains(name))
            unique.append(name);
    }
    return unique;
}

void copyModelJsonRelativeFiles(const QFileInfo& modelFile, const QString& destination)
{
    if (!isModelJsonFile(modelFile))
        throw std::invalid_argument("Invalid model3.json File Info!");
    const QString source = QDir::cleanPath(modelFile.absolutePath());
    const QString root = QDir::cleanPath(QDir(destination).absolutePath());
    const QString canonicalSource = QFileInfo(source).canonicalFilePath();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (source == root || (!canonicalRoot.isEmpty() && canonicalSource == canonicalRoot))
        throw std::invalid_argument("Source and Destination dirs are same!");
    qDebug().noquote() << "copyModelJsonRelativeFiles:" << modelFile.filePath() << ">>" << root;

    for (const QString& name : modelJsonRelativeFiles(modelFile)) {
        const QString sourcePath = QDir::cleanPath(QDir(source).filePath(name));
        if (!QFileInfo::exists(sourcePath)) {
            qWarning().noquote() << "No file" << name;
            continue;
        }
        const auto from = containedReadPath(source, name);
        const auto to = containedWritePath(root, name);
        if (!from || !to) {
            qWarning("File is not copied because it is outside root dir.");
            continue;
        }
        if (!QDir().mkpath(QFileInfo(*to).path()))
            throw std::runtime_error("Failed to mkpath!");
        // The copy replaces the target in one step, so a failure never leaves it cut short.
        QFile in(*from);
        QSaveFile out(*to);
        const bool copied = QFileInfo(*from).isFile() && in.open(QIODevice::ReadOnly) &&
                            out.open(QIODevice::WriteOnly) && out.write(in.readAll()) == in.size() && out.commit();
        if (!copied) {
            qWarning().noquote() << "Failed to copy" << *from << "to" << *to;
            throw std::runtime_error("Failed to copy file!");
        }
    }
}

namespace {

// The names that stay inside the folder: always relative, never naming a file outside it.
QStringList containedNames(const QString& folder, const QStringList& names)
{
    QStringList inside;
    for (const QString& name : names) {
        if (QDir::isRelativePath(name) && containedReadPath(folder, name))
            inside.append(name);
    }
    return inside;
}

// The folder that holds the model, image item or folder at the path, and its files relative
// to that folder.
std::pair<QString, QStringList> modelPackageFiles(const QFileInfo& file)
{
    if (!file.exists())
        throw std::invalid_argument(QStringLiteral("File not exists! %1").arg(file.filePath()).toStdString());
    QString folder;
    QStringList names;
    if (isModelJsonFile(file)) {
        folder = file.absolutePath();
        names = modelJsonRelativeFiles(file);
    } else if (isImageFile(file)) {
        folder = file.absolutePath();
        names.append(file.fileName());
        appendName(names, findVizaJsonFile(folder));
        appendName(names, findModelIcon(folder));
    } else if (file.isDir()) {
        folder = file.absoluteFilePath();
        for (const QFileInfo& entry :
             QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase))
            names.append(entry.fileName());
    } else {
        throw std::invalid_argument("Invalid format!");
    }
    return {folder, names};
}

} // namespace

QByteArray packFolderFiles(const QString& folder, const QStringList& names)
{
    if (!QFileInfo(folder).isDir()) {
        qWarning().noquote() << "Failed to cd" << folder;
        return {};
    }
    return writeTarGz(containedNames(folder, names), folder);
}

QByteArray collectModelFiles(const QFileInfo& file)
{
    const auto [folder, names] = modelPackageFiles(file);
    return packFolderFiles(folder, names);
}

QByteArray collectModelZip(const QFileInfo& file)
{
    const auto [folder, names] = modelPackageFiles(file);
    return writeZip(containedNames(folder, names), folder);
}

} // namespace Vexalo::Orvena::Framework
