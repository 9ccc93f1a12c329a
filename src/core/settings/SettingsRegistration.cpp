// Registration: content copied into its data folder and removed from it again, with the
// automatic icons of models.
#include <atomic>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include <unistd.h>

#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStorageInfo>

#include "core/settings/ContentRegistration.h"
#include "core/settings/CopyFile.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsPrivate.h"
#include "framework/files/ModelFileFunctions.h"
#include "framework/files/PathContainment.h"
#include "framework/loading/LoadLimits.h"
#include "framework/model/ModelFiles.h"
#include "sdk/framework/RizadeZiza/MorvexModelRizadeZizaSettingJson.h"

namespace Vexalo::Orvena::Viza {

namespace {

constexpr int autoIconHeight = 600;
const QSize modelIconCanvas{184, 240};
const QSize itemIconCanvas{184, 184};

// Folders compare by their resolved paths, so a link or a "..": detour names the same place.
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool sameFolder(const QString& a, const QString& b)
{
    return resolved(a) == resolved(b);
}

// A folder that may be deleted with everything in it: a real folder (no link, whose removal
// would empty its target) lying directly in the data folder.
bool isDirectContentFolder(const QString& path, const QString& dataFolder)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink() || !info.isDir())
        return false;
    const QString data = resolved(dataFolder);
    return !data.isEmpty() && resolved(info.absolutePath()) == data && resolved(path) != data;
}

// A hidden folder beside the target that the copy goes into first, so a registration that
// dies half-way never leaves a partial content folder in the list.
class StagingFolder
{
public:
    explicit StagingFolder(const QString& dataFolder)
    {
        static std::atomic<int> counter{0};
        path = QDir(dataFolder).filePath(QStringLiteral("%1%2-%3").arg(registrationPrefix()).arg(::getpid()).arg(++counter));
        if (!QDir().mkpath(path))
            throw std::runtime_error("Failed to make path!");
    }
    ~StagingFolder()
    {
        if (!path.isEmpty())
            QDir(path).removeRecursively();
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // Moves the copied content to the target: the whole folder in one rename when the target
    // is new, else file by file, each replacing its namesake in one step. Every place is checked
    // before the first file moves, so an update never writes through a link, never replaces a
    // folder and never stops half-way for a place it could have known.
    void moveTo(const QString& target)
    {
        if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) {
            if (!QDir().rename(path, target))
                throw std::runtime_error("Failed to make path!");
            path.clear();
            return;
        }
        const QFileInfo folder(target);
        if (folder.isSymLink() || !folder.isDir())
            throw std::runtime_error("Failed to copy file!");
        QList<std::pair<QString, QString>> moves;
        QDirIterator files(path, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        const QDir from(path);
        while (files.hasNext()) {
            const QString source = files.next();
            const auto destination = Framework::containedWritePath(target, from.relativeFilePath(source));
            if (!destination || QFileInfo(*destination).isDir())
                throw std::runtime_error("Failed to copy file!");
            moves.append({source, *destination});
        }
        for (const auto& [source, destination] : moves) {
            if (!QDir().mkpath(QFileInfo(destination).path())
                || ::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) != 0)
                throw std::runtime_error("Failed to copy file!");
        }
    }

    QString path;
};

// Deletes a content folder so that it leaves the list at once and whole: it is renamed to a
// hidden staging name first, which a scan no longer lists, and only then deleted.
void removeContentFolder(const QString& path, const QString& dataFolder)
{
    static std::atomic<int> counter{0};
    const QString staging =
        QDir(dataFolder).filePath(QStringLiteral("%1%2-r%3").arg(registrationPrefix()).arg(::getpid()).arg(++counter));
    if (QDir().rename(path, staging))
        QDir(staging).removeRecursively();
    else
        QDir(path).removeRecursively();
}

void saveIcon(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG"))
        file.commit();
}

} // namespace

bool isPlainFolderName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool isModelFolderName(const QString& name)
{
    if (!isPlainFolderName(name))
        return false;
    const auto edge = [](QChar c) { return c == QLatin1Char('.') || c.isSpace(); };
    return !edge(name.front()) && !edge(name.back());
}

std::expected<RegistrableModel, QString> checkRegistrableModel(const QString& path)
{
    if (path.isEmpty())
        return std::unexpected(QStringLiteral("No path"));
    const QFileInfo file(path);
    // The file itself, not what a link makes of it: a link to another file would be read as
    // the model and its folder mistaken for the model's.
    if (file.isSymLink())
        return std::unexpected(QStringLiteral("A link, not a model file"));
    if (!Framework::isModelJsonFile(file))
        return std::unexpected(QStringLiteral("Not a .model3.json file"));
    const QString name = Framework::modelNameFromModelJson(path).trimmed();
    if (!isModelFolderName(name))
        return std::unexpected(QStringLiteral("The model's name cannot name a folder"));
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    // What the model names is copied out of its folder: never the home folder or a root's.
    if (folder.isEmpty() || folder == home || QDir(folder).isRoot()
        || folder == QFileInfo(QStorageInfo(folder).rootPath()).canonicalFilePath())
        return std::unexpected(QStringLiteral("In the home folder or a filesystem root"));
    if (file.size() > Framework::LoadLimits{}.maxSideFileSize)
        return std::unexpected(QStringLiteral("Too large for model settings"));
    QFile in(file.absoluteFilePath());
    if (!in.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("Cannot be read"));
    const QByteArray bytes = in.read(Framework::LoadLimits{}.maxSideFileSize);
    using ::Vexalo::Morvex::Framework::VedoveRazo::MorvexModelRizadeZizaSettingJson;
    MorvexModelRizadeZizaSettingJson setting(bytes.constData(), int(bytes.size()));
    if (!setting.Document() || setting.Document()->GetParseError())
        return std::unexpected(QStringLiteral("Not readable as model settings"));
    const char* moc = setting.GetMocPath();
    if (!moc || !*moc)
        return std::unexpected(QStringLiteral("Names no moc"));

    QStringList names = Framework::modelSettingFiles(setting);
    names.prepend(file.fileName());
    for (const QString& named : names) {
        if (!QDir::isRelativePath(named) || !Framework::containedReadPath(folder, named))
            return std::unexpected(QStringLiteral("Names a file outside its folder: %1").arg(named));
    }
    // Found as the loader finds it, also where only the letter case differs.
    const QString mocName = QString::fromUtf8(moc);
    const QDir mocFolder(QFileInfo(QDir(folder).filePath(mocName)).path());
    const auto found = Framework::resolveModelFileName(
        mocName, [&](const QString& candidate) { return QFileInfo(QDir(folder).filePath(candidate)).isFile(); },
        [&] {
            QStringList listed;
            const QString prefix = QDir(folder).relativeFilePath(mocFolder.path());
            for (const QString& entry : mocFolder.entryList(QDir::Files | QDir::NoSymLinks))
                listed.append(prefix.isEmpty() || prefix == QLatin1String(".") ? entry
                                                                               : prefix + QLatin1Char('/') + entry);
            return listed;
        });
    if (!found)
        return std::unexpected(QStringLiteral("Its moc is missing: %1").arg(mocName));
    return RegistrableModel{QDir(folder).filePath(file.fileName()), name};
}

namespace {

// A model file's bytes, when it is one a registration would read (no larger than any side file).
std::optional<QByteArray> modelSettingsBytes(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() > Framework::LoadLimits{}.maxSideFileSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Whether two files hold the same bytes, read piece by piece; two missing files count as the same.
bool sameFileContents(const std::optional<QString>& a, const std::optional<QString>& b)
{
    const QFileInfo left(a.value_or(QString())), right(b.value_or(QString()));
    const bool leftFile = a && left.isFile(), rightFile = b && right.isFile();
    if (!leftFile || !rightFile)
        return leftFile == rightFile;
    if (left.size() != right.size())
        return false;
    QFile one(*a), two(*b);
    if (!one.open(QIODevice::ReadOnly) || !two.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 piece = 1 << 16;
    for (;;) {
        const QByteArray x = one.read(piece), y = two.read(piece);
        if (x != y)
            return false;
        if (x.isEmpty())
            return true;
    }
}

// Whether the folder holds the model of `sourceModelFile` with the same model files: its model
// settings byte for byte, and every file they name. What the library writes and edits itself
// beside them (the live settings, the icon) is not compared.
bool holdsSameModelFiles(const QString& folder, const QString& sourceModelFile)
{
    const QFileInfo source(sourceModelFile);
    const auto settings = modelSettingsBytes(sourceModelFile);
    if (!settings || modelSettingsBytes(QDir(folder).filePath(source.fileName())) != settings)
        return false;
    using ::Vexalo::Morvex::Framework::VedoveRazo::MorvexModelRizadeZizaSettingJson;
    MorvexModelRizadeZizaSettingJson setting(settings->constData(), int(settings->size()));
    if (!setting.Document() || setting.Document()->GetParseError())
        return false;
    const QString sourceFolder = source.absolutePath();
    for (const QString& name : Framework::modelSettingFiles(setting)) {
        if (!sameFileContents(Framework::containedReadPath(sourceFolder, name),
                              Framework::containedReadPath(folder, name)))
            return false;
    }
    return true;
}

// Whether the folder was registered from the model file at `sourceModelFile`.
bool registeredFrom(const QString& folder, const QString& sourceModelFile)
{
    const QString marker = QDir(folder).filePath(registrationSourceFile);
    const QFileInfo info(marker);
    if (info.isSymLink() || !info.isFile() || info.size() > 64 * 1024)
        return false;
    QFile file(marker);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString recorded = QString::fromUtf8(file.readAll()).trimmed();
    return !recorded.isEmpty() && recorded == resolved(sourceModelFile);
}

// Records in a staged model folder which file it is registered from.
void recordRegistrationSource(const QString& folder, const QString& sourceModelFile)
{
    QSaveFile file(QDir(folder).filePath(registrationSourceFile));
    if (!file.open(QIODevice::WriteOnly) || file.write(resolved(sourceModelFile).toUtf8() + '\n') < 0 || !file.commit())
        throw std::runtime_error("Failed to copy file!");
}

} // namespace

RegistrationTarget modelRegistrationTarget(const QString& modelsFolder, const QString& name,
                                           const QString& sourceModelFile)
{
    const QDir base(modelsFolder);
    const QString modelFileName = QFileInfo(sourceModelFile).fileName();
    QString folder = base.filePath(name);
    for (int n = 1;; ++n) {
        const QFileInfo entry(folder);
        if (!entry.exists() && !entry.isSymLink())
            return {folder, false};
        const QFileInfo model(QDir(folder).filePath(modelFileName));
        if (!entry.isSymLink() && entry.isDir() && !model.isSymLink() && model.isFile() &&
            (registeredFrom(folder, sourceModelFile) || holdsSameModelFiles(folder, sourceModelFile)))
            return {folder, true};
        folder = base.filePath(QStringLiteral("%1 (%2)").arg(name).arg(n));
    }
}

int copyImageFiles(const QDir& source, const QDir& destination)
{
    if (!source.exists()) {
        qWarning() << source;
        throw std::invalid_argument("Failed to copy dir");
    }
    if (!destination.exists()) {
        if (!QDir().mkpath(destination.path())) {
            qWarning() << destination;
            throw std::runtime_error("Failed to create dir");
        }
        qDebug() << "Create dir:" << destination;
    }
    int count = 0;
    for (const QFileInfo& file : source.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        if (!QImageReader(file.filePath()).canRead())
            continue;
        const QString target = destination.filePath(file.fileName());
        if (file.isFile() && copyFileReplacing(file.filePath(), target)) {
            qDebug() << "Copy file:" << file.filePath() << target;
            ++count;
        } else {
            qWarning() << "Failed to copy file" << file.filePath() << target;
        }
    }
    return count;
}

QImage cropIconImage(const QImage& image, float fx, float fy, float fw, float fh)
{
    const float width = float(image.width());
    const float height = float(image.height());
    const int x = int(width * fx);
    const int y = int(height * fy);
    const int w = int(width * fw);
    const int h = int(height * fh);
    if (!(x >= 0 && y >= 0 && qint64(x) + w <= image.width() && qint64(y) + h <= image.height())) {
        qWarning() << "Failed to crop icon image! (Crop area is invalid)";
        return image;
    }
    const QImage copy = image.copy(x, y, w, h);
    if (copy.isNull()) {
        qWarning() << "Failed to crop icon image!";
        return image;
    }
    return copy;
}

QString Settings::registerBackground(const QString& src)
{
    if (src.isEmpty())
        throw std::invalid_argument("Empty Path!");
    const QFileInfo source(src);
    const QString folder = backgroundsDir();
    if (!source.exists() || !source.isFile() || sameFolder(source.absolutePath(), folder))
        throw std::invalid_argument("Invalid Path!");
    if (source.fileName().isEmpty())
        throw std::invalid_argument("Invalid filename!");
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder))
            throw std::runtime_error("Failed to create background dir!");
        qInfo() << "Created Dir:" << folder;
    }
    QString target = QDir(folder).filePath(source.fileName());
    for (int n = 1; QFileInfo(target).exists() || QFileInfo(target).isSymLink(); ++n)
        target = QDir(folder).filePath(QStringLiteral("%1 (%2).%3").arg(source.baseName()).arg(n).arg(source.suffix()));
    if (!copyFileReplacing(src, target))
        throw std::runtime_error("Failed to copy background file!");
    qInfo() << "Copy File:" << target;
    refreshBackgroundList();
    emit backgroundRegistered(src, target);
    return target;
}

QString Settings::registerEffect(const QString& src)
{
    if (src.isEmpty())
        throw std::invalid_argument("Empty Path!");
    const QFileInfo source(src);
    if (!source.exists())
        throw std::invalid_argument("Invalid Path!");
    const QString name = source.baseName().trimmed();
    if (name.isEmpty())
        throw std::runtime_error("Invalid FileName!");
    QDir effects(effectsDir());
    if (!effects.mkpath(name))
        throw std::runtime_error("Failed to make path!");
    const QDir folder(effects.filePath(name));
    const QString target = folder.filePath(source.fileName());
    if (src == target) {
        qInfo() << "Already exists:" << target;
        return folder.path();
    }
    if (!copyFileReplacing(src, target))
        throw std::runtime_error("Failed to copy effect file!");
    qInfo() << "Copy File:" << target;
    const QDir sourceFolder = source.absoluteDir();
    for (const QFileInfo& picture : sourceFolder.entryInfoList({QStringLiteral("*.png")},
                                                               QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!Framework::isIconFile(picture))
            continue;
        const QString destination = folder.filePath(picture.fileName());
        if (!copyFileReplacing(picture.filePath(), destination))
            throw std::runtime_error("Failed to copy effect file!");
        qInfo() << "Copy File:" << destination;
    }
    refreshEffectList();
    emit effectListChanged();
    emit effectRegistered(src, folder.path());
    return folder.path();
}

QString Settings::createEffect(const QString& name, const QString& imageId, const QByteArray& json, float cropX,
                               float cropY, float cropW, float cropH)
{
    if (name.isEmpty() || imageId.isEmpty())
        throw std::invalid_argument("Empty path!");
    if (json.isEmpty())
        throw std::invalid_argument("Empty ByteArray!");
    // The name becomes a folder of the effects folder and nothing else.
    if (!isPlainFolderName(name))
        throw std::invalid_argument("Invalid effect name!");
    QDir effects(effectsDir());
    if (!effects.mkpath(name))
        throw std::runtime_error("Failed to make path!");
    const QDir folder(effects.filePath(name));
    const QString file = folder.filePath(QStringLiteral("%1.effect.json").arg(name));
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size() || !out.commit())
        throw std::runtime_error("Failed to open effect.json file!!");

    const QImage picture = d->imageLookup ? d->imageLookup(imageId) : QImage();
    if (!picture.isNull()) {
        const QImage cropped = cropIconImage(picture, cropX, cropY, cropW, cropH);
        const QImage icon = cropped.height() < cropped.width()
                                ? cropped.scaledToHeight(200, Qt::SmoothTransformation)
                                : cropped.scaledToWidth(200, Qt::SmoothTransformation);
        const QString iconPath = effects.filePath(name) + QDir::separator() + QStringLiteral("ico_") + name
                                 + QStringLiteral(".png");
        QSaveFile iconFile(iconPath);
        if (!iconFile.open(QIODevice::WriteOnly) || !icon.save(&iconFile, "PNG") || !iconFile.commit())
            qWarning() << "Failed to save icon image!";
    }
    refreshEffectList();
    emit effectListChanged();
    emit effectCreated(file);
    return file;
}

QString Settings::registerItem(const QString& src)
{
    if (src.isEmpty())
        throw std::invalid_argument("Empty Path!");
    const QFileInfo source(src);
    if (!source.exists())
        throw std::invalid_argument("Invalid Path!");
    const QString items = itemsDir();
    if (sameFolder(source.absolutePath(), items))
        throw std::invalid_argument("Direct Item Path!");
    const bool isModel = Framework::isModelJsonFile(source);
    const QString name = (isModel ? Framework::modelNameFromModelJson(src) : source.baseName()).trimmed();
    if (name.isEmpty())
        throw std::runtime_error("Invalid FileName!");
    const bool isPicture = !isModel && source.isFile() && QImageReader(src).canRead();
    const bool isFolder = !isModel && source.isDir();
    if (!isModel && !isPicture && !isFolder)
        throw std::invalid_argument("Invalid format!");

    QString folder = QDir(items).filePath(name);
    for (int n = 1; QFileInfo::exists(folder); ++n)
        folder = QDir(items).filePath(QStringLiteral("%1 (%2)").arg(name).arg(n));

    StagingFolder staging(items);
    QString result;
    if (isModel) {
        Framework::copyModelJsonRelativeFiles(source, staging.path);
        result = QDir(folder).filePath(source.fileName());
    } else if (isPicture) {
        const QString destination = QDir(folder).filePath(source.fileName());
        if (!copyFileReplacing(src, QDir(staging.path).filePath(source.fileName())))
            throw std::runtime_error("Failed to copy item file!");
        qInfo() << "Copy File:" << destination;
        result = destination;
    } else {
        if (copyImageFiles(QDir(src), QDir(staging.path)) == 0)
            throw NoSequenceImageDir();
        qInfo() << "Copy Files:" << src << folder;
        result = folder;
    }
    staging.moveTo(folder);

    if (isModel) {
        try {
            const std::optional<ItemEntry> entry = readItemFolder(QDir(folder));
            if (entry && (entry->icon.isEmpty() || !QFileInfo(entry->folder.filePath(entry->icon)).isFile())) {
                const QString iconPath = QDir(folder).filePath(QStringLiteral("ico_") + name + QStringLiteral(".png"));
                qDebug() << "Create auto item icon." << result;
                const QImage icon = d->singleFrameRender
                                        ? d->singleFrameRender(result, autoIconHeight, d->maskTextureSize, itemIconCanvas)
                                        : QImage();
                if (icon.isNull()) {
                    qWarning() << "Failed to save icon!!";
                } else {
                    qDebug() << "Save auto item icon." << iconPath;
                    saveIcon(icon, iconPath);
                }
            }
        } catch (const std::exception& e) {
            qWarning() << e.what();
        }
    }
    refreshItemList();
    emit itemListChanged();
    emit itemRegistered(src, result, false);
    return result;
}

QString Settings::registerModel(const QString& src, const QString& dirName, bool downloaded, ModelKind kind)
{
    qInfo() << "[RegisterModel] Start. path:" << src << "dirName:" << dirName << "downloaded:" << downloaded
            << "kind:" << (kind == ModelKind::Ai ? "Ai" : "Normal");
    if (src.isEmpty())
        throw std::invalid_argument("Empty Path!");
    const QFileInfo source(src);
    if (!source.exists())
        throw std::invalid_argument("Invalid Path!");
    const QString base = modelsDirOf(kind);
    const QString fileName = Framework::modelNameFromModelJson(src).trimmed();
    if (dirName.isEmpty() && !isModelFolderName(fileName)) {
        qWarning() << "[RegisterModel] Refused, the model's name cannot name a folder:" << src;
        throw std::runtime_error("Invalid FileName!");
    }
    // The name comes from the caller (also from plug-ins): one folder of the models folder.
    if (!dirName.isEmpty() && !isModelFolderName(dirName))
        throw std::invalid_argument("Invalid dirName!");
    const auto checked = checkRegistrableModel(src);
    if (!checked) {
        qWarning().noquote() << "[RegisterModel] Refused:" << checked.error() << src;
        throw std::invalid_argument("Invalid Path!");
    }
    // The same model registered before is updated in its folder; a name another model (also
    // one whose model file has this name) or anything else holds gives a new folder.
    const RegistrationTarget target =
        modelRegistrationTarget(base, dirName.isEmpty() ? fileName : dirName, checked->modelFile);
    const QString folder = target.folder;
    if (target.updates && sameFolder(source.absolutePath(), folder))
        throw std::invalid_argument("Source and Destination dirs are same!");
    qInfo() << "[RegisterModel] Copy files. src:" << source.absolutePath() << "dst:" << folder
            << "filesInSource:" << source.absoluteDir().entryList(QDir::Files).size();
    if (!QDir().mkpath(base))
        throw std::runtime_error("Failed to mkpath!");
    {
        StagingFolder staging(base);
        Framework::copyModelJsonRelativeFiles(QFileInfo(checked->modelFile), staging.path);
        recordRegistrationSource(staging.path, checked->modelFile);
        staging.moveTo(folder);
    }
    qInfo() << "[RegisterModel] Copy complete. filesInDest:" << QDir(folder).entryList(QDir::Files).size();
    const QString result = QDir(folder).filePath(source.fileName());

    try {
        const std::optional<ModelEntry> entry = readModelFolder(QDir(folder));
        const bool hasIcon = entry && !entry->icon.isEmpty() && QFileInfo(QDir(folder).filePath(entry->icon)).isFile();
        if (entry && !hasIcon && Framework::findModelIcon(folder).isEmpty()) {
            const QString iconPath = QDir(folder).filePath(QStringLiteral("ico_") + fileName + QStringLiteral(".png"));
            qInfo() << "[RegisterModel] Auto icon generation start." << result;
            const QImage icon = d->singleFrameRender
                                    ? d->singleFrameRender(result, autoIconHeight, d->maskTextureSize, modelIconCanvas)
                                    : QImage();
            qInfo() << "[RegisterModel] renderSingleFrame done. imageSize:" << icon.size() << "isNull:" << icon.isNull();
            if (icon.isNull()) {
                qWarning() << "[RegisterModel] Failed to save icon!!";
            } else {
                qDebug() << "Save auto model icon." << iconPath;
                saveIcon(icon, iconPath);
            }
            qInfo() << "[RegisterModel] Auto icon generation complete.";
        }
    } catch (const std::exception& e) {
        qWarning() << "[RegisterModel] Auto icon generation failed:" << e.what();
    }
    qInfo() << "[RegisterModel] updateModelList start.";
    refreshModelList(kind);
    emit modelListChanged();
    emit modelRegistered(src, result, downloaded, kind);
    qInfo() << "[RegisterModel] Complete. resultPath:" << result;
    return result;
}

namespace {

QString importIcon(const QString& contentFolder, const QString& icon, const char* kindName)
{
    const bool isItem = qstrcmp(kindName, "item") == 0;
    if (!QDir(contentFolder).exists())
        throw std::invalid_argument(isItem ? "Invalid item Path!" : "Invalid model Path!");
    const QFileInfo source(icon);
    if (sameFolder(source.absolutePath(), contentFolder)) {
        qDebug() << (isItem ? "Item icon is already in item dir." : "Model icon is already in model dir.") << icon;
        return icon;
    }
    if (!source.exists() || !source.isFile())
        throw std::invalid_argument("Invalid Path!");
    if (source.fileName().isEmpty())
        throw std::invalid_argument("Invalid filename!");
    const QString target = QDir(contentFolder).filePath(QStringLiteral("ico_") + source.fileName());
    if (!copyFileReplacing(icon, target))
        throw std::runtime_error(isItem ? "Failed to copy item icon file!" : "Failed to copy model icon file!");
    qInfo() << "Copy File:" << target;
    return target;
}

QString contentFolderOf(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() ? info.filePath() : info.path();
}

} // namespace

QString Settings::registerItemIcon(int index, const QString& icon)
{
    if (index < 0 || index >= d->items.size())
        throw std::invalid_argument("Invalid item Path!");
    return importIcon(contentFolderOf(d->items[index].path), icon, "item");
}

QString Settings::registerModelIcon(int index, const QString& icon, ModelKind kind)
{
    const QList<ModelEntry>& list = modelListOf(*d, kind);
    if (index < 0 || index >= list.size())
        throw std::invalid_argument("Invalid model Path!");
    return importIcon(contentFolderOf(list[index].path), icon, "model");
}

void Settings::unregisterBackground(const QString& path)
{
    if (path.isEmpty())
        throw std::invalid_argument("Empty Path!");
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile() || !sameFolder(file.absolutePath(), backgroundsDir()))
        throw std::invalid_argument("Invalid Path!");
    if (!QFile::remove(path))
        throw std::runtime_error("Failed to remove file!");
    qInfo() << "Remove File:" << path;
    refreshBackgroundList();
    emit backgroundUnregistered(path);
}

void Settings::unregisterEffect(const QString& path)
{
    if (path.isEmpty() || !isDirectContentFolder(path, effectsDir()))
        return;
    removeContentFolder(path, effectsDir());
    refreshEffectList();
    emit effectListChanged();
    emit effectUnregistered(path);
}

void Settings::unregisterItem(const QString& path)
{
    if (path.isEmpty())
        throw std::invalid_argument("Empty Path! (Settings::unregisterItem)");
    const QFileInfo info(path);
    if (!info.exists())
        throw std::invalid_argument("Invalid Path! (Settings::unregisterItem)");
    if (info.isFile() && sameFolder(info.absolutePath(), itemsDir()))
        throw std::invalid_argument("Direct Item Path! (Settings::unregisterItem)");
    QString folder;
    if (info.isFile())
        folder = info.absolutePath();
    else if (info.isDir())
        folder = info.absoluteFilePath();
    else
        throw std::runtime_error("Invalid file type! (Settings::unregisterItem)");
    // Only an item's own folder goes, never a folder elsewhere that the path leads to.
    if (!isDirectContentFolder(folder, itemsDir()))
        throw std::invalid_argument("Invalid Path! (Settings::unregisterItem)");
    removeContentFolder(folder, itemsDir());
    refreshItemList();
    emit itemListChanged();
    emit itemUnregistered(path);
}

void Settings::unregisterModel(const QString& path, ModelKind kind)
{
    if (path.isEmpty() || !isDirectContentFolder(path, modelsDirOf(kind)))
        return;
    removeContentFolder(path, modelsDirOf(kind));
    refreshModelList(kind);
    emit modelListChanged();
    emit modelUnregistered(path, kind);
}

} // namespace Vexalo::Orvena::Viza
