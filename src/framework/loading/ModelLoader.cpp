#include "framework/loading/ModelLoader.h"

#include <climits>
#include <exception>
#include <optional>

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include "framework/files/ModelFileFunctions.h"
#include "framework/files/PathContainment.h"
#include "framework/loading/HomePrefix.h"
#include "framework/loading/ModelLoadProgress.h"
#include "framework/loading/ModelLoadRequest.h"
#include "framework/model/TextureFile.h"
#include "framework/vizasettings/VizaJson.h"
#include "sdk/framework/RizadeZiza/MorvexModelRizadeZizaSettingJson.h"

namespace Vexalo::Orvena::Framework {

using Vexalo::Morvex::Framework::Ex::FileErrorType;
using Vexalo::Morvex::Framework::Ex::FileType;
using Vexalo::Morvex::Framework::Ex::ModelLoadError;
using Result = std::expected<ModelFiles, ModelLoadError>;

namespace {

namespace Sdk = Vexalo::Morvex::Framework;

// The .model3.json reader, also telling entries that hold no text from entries that do: the
// plain getters answer a placeholder text for those.
class ModelJsonReader : public Sdk::VedoveRazo::MorvexModelRizadeZizaSettingJson
{
public:
    using MorvexModelRizadeZizaSettingJson::MorvexModelRizadeZizaSettingJson;

    std::string texturePath(int index) { return text(Node(FrequentNode_Textures).Element(index)); }
    std::string expressionFile(int index) { return text(Node(FrequentNode_Expressions).Element(index).Member("File")); }
    std::optional<std::string> expressionName(int index)
    {
        Sdk::Utils::Value& name = Node(FrequentNode_Expressions).Element(index).Member("Name");
        if (!isText(name))
            return std::nullopt;
        return std::string(name.AsCString());
    }
    std::string motionFile(const char* group, int index)
    {
        return text(Node(FrequentNode_Motions).Member(group).Element(index).Member("File"));
    }
    std::string motionSound(const char* group, int index)
    {
        return text(Node(FrequentNode_Motions).Member(group).Element(index).Member("Sound"));
    }

private:
    static bool isText(Sdk::Utils::Value& value) { return value.IsStringValue() && !value.IsErrorValue(); }
    static std::string text(Sdk::Utils::Value& value) { return isText(value) ? value.AsCString() : std::string(); }
};

ModelLoadError loadError(const QString& path, FileErrorType error, FileType file, const QString& message = {})
{
    ModelLoadError result;
    result.append(path.toStdString(), error, file, message.toStdString());
    return result;
}

ModelLoadError refusalError(const QString& path, LoadRefusal refusal, FileType file, const LoadLimits& limits)
{
    const RefusalRecord record = describe(refusal, limits);
    ModelLoadError result;
    result.append(path.toStdString(), record.error, file, record.message);
    return result;
}

// What a file is to the model, which decides its size limit and how a refusal counts.
enum class Role
{
    Moc,
    Texture,
    Side,
};

qint64 sizeLimit(const LoadLimits& limits, Role role)
{
    switch (role) {
    case Role::Moc:
        return limits.maxMocSize;
    case Role::Texture:
        return limits.maxTextureFileSize;
    case Role::Side:
        break;
    }
    return limits.maxSideFileSize;
}

LoadRefusal tooLarge(Role role)
{
    switch (role) {
    case Role::Moc:
        return LoadRefusal::MocTooLarge;
    case Role::Texture:
        return LoadRefusal::TextureFileTooLarge;
    case Role::Side:
        break;
    }
    return LoadRefusal::FileTooLarge;
}

// One load: its limits, what it may still take of its budget, and its progress object.
struct Load
{
    const LoadLimits& limits;
    LoadBudget budget;
    ModelLoadProgress* progress;

    bool cancelled() const { return budget.stopRequested(); }

    ModelLoadError cancellation(const QString& path) const
    {
        return refusalError(path, LoadRefusal::Cancelled, FileType::ModelJson, limits);
    }

    // An optional file that could not be taken: recorded, and logged with its reason.
    void refuseOptional(const QString& name, LoadRefusal refusal, FileType kind)
    {
        const RefusalRecord record = describe(refusal, limits);
        qWarning().noquote() << "[loadModelFiles] Left out" << name << QString::fromStdString(record.message);
        if (progress)
            progress->addFailure(name, record.error, kind);
    }
};

// A texture judged from its first bytes: a PNG file of a size the limits take, whose decoded
// pixels are then taken from the budget.
std::optional<LoadRefusal> judgeTextureHead(QByteArrayView head, Load& load)
{
    const std::optional<PngHeader> header = readPngHeader(head);
    if (!header)
        return LoadRefusal::TextureNotPng;
    if (header->width > load.limits.maxTextureSide || header->height > load.limits.maxTextureSide)
        return LoadRefusal::TextureTooLarge;
    if (!load.budget.reserve(header->decodedSize()))
        return LoadRefusal::OverBudget;
    return std::nullopt;
}

// A file the model names, read or not, and why not.
struct NamedFile
{
    enum Status
    {
        Read,
        Missing,
        Refused,
    };
    Status status = Missing;
    QByteArray bytes;
    LoadRefusal refusal = LoadRefusal::FileTooLarge;

    static NamedFile refused(LoadRefusal refusal) { return {Refused, {}, refusal}; }
};

// The files of a model folder, each judged from its size (and a texture from its header)
// before it is read, each distinct file read once.
class FolderReader
{
public:
    FolderReader(const QString& folder, Load& load)
        : m_folder(folder.isEmpty() ? QStringLiteral(".") : folder), m_load(load)
    {
    }

    NamedFile read(const QString& name, Role role)
    {
        if (m_load.cancelled())
            return NamedFile::refused(LoadRefusal::Cancelled);
        const auto resolved = resolveModelFileName(
            name,
            [this](const QString& candidate) {
                const auto path = containedReadPath(m_folder, candidate);
                return path && QFileInfo(*path).isFile();
            },
            [this] { return listing(); });
        if (!resolved) {
            if (!containedReadPath(m_folder, name))
                qWarning().noquote() << "[loadModelFiles] Refused a path that leaves the model folder:" << name;
            return {};
        }
        const auto path = containedReadPath(m_folder, *resolved);
        if (!path)
            return {};
        if (const auto known = m_read.constFind(*path); known != m_read.constEnd())
            return {NamedFile::Read, *known};
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const qint64 size = file.size();
        if (size > sizeLimit(m_load.limits, role))
            return NamedFile::refused(tooLarge(role));
        if (role == Role::Texture)
            if (const auto refusal = judgeTextureHead(file.peek(PngHeaderSize), m_load))
                return NamedFile::refused(*refusal);
        if (!m_load.budget.reserve(size))
            return NamedFile::refused(LoadRefusal::OverBudget);
        // Never more than the size judged, should the file grow meanwhile.
        QByteArray bytes = file.read(size);
        m_load.budget.release(size - bytes.size());
        m_read.insert(*path, bytes);
        return {NamedFile::Read, bytes};
    }

private:
    // Every file below the folder, by its path relative to the folder; for names that differ
    // in letter case. Links are not followed.
    QStringList listing()
    {
        if (m_listing)
            return *m_listing;
        m_listing.emplace();
        // Absolute on both sides: a relative folder would leave the paths unchanged.
        const QString root = QFileInfo(m_folder).absoluteFilePath();
        const QDir base(root);
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext() && m_listing->size() < m_load.limits.archive.maxEntries) {
            const QString relative = base.relativeFilePath(it.next());
            if (!isArchiveMetadataPath(relative))
                m_listing->append(relative);
        }
        return *m_listing;
    }

    QString m_folder;
    Load& m_load;
    std::optional<QStringList> m_listing;
    QMap<QString, QByteArray> m_read;
};

// A document named by the request or found in the folder: read whole, within the size of a
// side file.
std::expected<QByteArray, ModelLoadError> readDocument(const QString& path, const QString& label, Load& load)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Failed" << path;
        return std::unexpected(loadError(label, FileErrorType::FailedToOpen, FileType::ModelJson));
    }
    if (file.size() > load.limits.maxSideFileSize)
        return std::unexpected(refusalError(label, LoadRefusal::FileTooLarge, FileType::ModelJson, load.limits));
    if (!load.budget.reserve(file.size()))
        return std::unexpected(refusalError(label, LoadRefusal::OverBudget, FileType::ModelJson, load.limits));
    return file.read(file.size());
}

// The folder's files matching the pattern, by name; no links, and none of the "._" files that
// other systems leave beside copied files.
QStringList folderEntries(const QString& folder, const QString& pattern)
{
    QStringList names =
        QDir(folder).entryList({pattern}, QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name);
    names.removeIf([](const QString& name) { return isArchiveMetadataPath(name); });
    return names;
}

QString localFile(const QUrl& url)
{
    return url.isEmpty() ? QString() : url.toLocalFile();
}

// An optional file of the model: stored and announced when it reads, recorded otherwise.
void readOptional(ModelFiles& files, FolderReader& folder, const QString& name, FileType kind, Load& load,
                  void (ModelLoadProgress::*signal)(QString, std::size_t))
{
    const NamedFile file = folder.read(name, Role::Side);
    ModelLoadProgress* progress = load.progress;
    switch (file.status) {
    case NamedFile::Missing:
        if (progress)
            progress->addFailure(name, FileErrorType::FailedToOpen, kind);
        return;
    case NamedFile::Refused:
        if (file.refusal != LoadRefusal::Cancelled)
            load.refuseOptional(name, file.refusal, kind);
        return;
    case NamedFile::Read:
        break;
    }
    if (file.bytes.isEmpty()) {
        if (progress)
            progress->addFailure(name, FileErrorType::Empty, kind);
        return;
    }
    files.entries.insert(name, file.bytes);
    if (progress)
        emit(progress->*signal)(name, static_cast<std::size_t>(file.bytes.size()));
}

// A moc or texture: stored, or the load error that ends the load.
std::optional<ModelLoadError> readRequired(ModelFiles& files, FolderReader& folder, const QString& name, Role role,
                                           FileType kind, Load& load)
{
    const NamedFile file = folder.read(name, role);
    switch (file.status) {
    case NamedFile::Missing:
        return loadError(name, FileErrorType::FailedToOpen, kind);
    case NamedFile::Refused:
        if (file.refusal == LoadRefusal::Cancelled)
            return load.cancellation(name);
        return refusalError(name, file.refusal, kind, load.limits);
    case NamedFile::Read:
        break;
    }
    if (file.bytes.isEmpty())
        return loadError(name, FileErrorType::Empty, kind);
    files.entries.insert(name, file.bytes);
    return std::nullopt;
}

std::optional<ModelLoadError> tooManyTextures(const ModelFiles& files, const QString& label, const LoadLimits& limits)
{
    if (files.textures.size() <= std::size_t(limits.maxTextures))
        return std::nullopt;
    return refusalError(label, LoadRefusal::TooManyTextures, FileType::ModelJson, limits);
}

// What is common to a .model3.json named by path and one found in a folder.
Result loadFromFolder(ModelFiles files, const QString& folder, const QString& home, const QString& chosenVizaJson,
                      Load& load)
{
    ModelLoadProgress* progress = load.progress;
    qInfo().noquote().nospace() << "[loadModelFiles] model3.json parsed. moc: " << QString::fromStdString(files.moc)
                                << " textures: " << files.textures.size() << " motions: " << files.motions.size()
                                << " expressions: " << files.expressions.size()
                                << " physics: " << (files.physics ? "true" : "false")
                                << " pose: " << (files.pose ? "true" : "false")
                                << " rizadeZiza: " << (files.rizadeZiza ? "true" : "false");
    if (progress) {
        progress->setModelJsonSizes(home, files);
        emit progress->modelJsonLoaded(localFile(files.url), 0);
    }

    FolderReader reader(folder, load);
    VizaSettingsDocument& document = files.document;
    if (QFileInfo(folder).isDir()) {
        const QStringList vizaJsons = folderEntries(folder, QStringLiteral("*.viza.json"));
        if (vizaJsons.isEmpty()) {
            document.model.icon = findIconFile(folder);
        } else {
            files.vizaJsonNames = vizaJsons;
            // The one the caller names (the one the user saved last) when it is there.
            const QString taken = vizaJsons.contains(chosenVizaJson) ? chosenVizaJson : vizaJsons.first();
            if (vizaJsons.size() > 1) {
                qWarning() << "Too many viza.json!" << vizaJsons;
                qWarning().noquote() << "Use: " << taken;
            }
            const QString path = QDir(folder).filePath(taken);
            files.vizaJsonUrl = QUrl::fromLocalFile(path);
            const NamedFile file = reader.read(taken, Role::Side);
            if (file.status == NamedFile::Missing) {
                if (progress)
                    progress->addFailure(path, FileErrorType::FailedToOpen, FileType::VizaJson);
            } else if (file.status == NamedFile::Refused) {
                if (file.refusal != LoadRefusal::Cancelled)
                    load.refuseOptional(path, file.refusal, FileType::VizaJson);
            } else if (file.bytes.isEmpty()) {
                if (progress)
                    progress->addFailure(path, FileErrorType::Empty, FileType::VizaJson);
            } else {
                try {
                    document = convertVizaJson(file.bytes);
                    files.vizaJsonRead = true;
                } catch (const std::exception& e) {
                    qWarning().noquote() << e.what();
                    if (progress)
                        progress->addFailure(path, FileErrorType::Unexpected, FileType::VizaJson);
                }
            }
            if (document.model.icon.isEmpty())
                document.model.icon = document.item.icon;
            if (document.model.icon.isEmpty())
                document.model.icon = findIconFile(folder);
        }
        const QString scripts = QDir(folder).filePath(QStringLiteral("scripts"));
        if (QFileInfo(scripts).isDir())
            for (const QString& script : folderEntries(scripts, QStringLiteral("*.js")))
                document.scripts.append(QStringLiteral("scripts/") + script);
    }
    if (progress) {
        progress->addVizaJsonSizes(home, document);
        emit progress->vizaJsonLoaded(localFile(files.vizaJsonUrl), 0);
    }

    const QString moc = QString::fromStdString(files.moc);
    if (auto error = readRequired(files, reader, moc, Role::Moc, FileType::Moc, load))
        return std::unexpected(std::move(*error));
    if (progress)
        emit progress->mocLoaded(moc, static_cast<std::size_t>(files.entries.value(moc).size()));

    for (const std::string& textureName : files.textures) {
        const QString texture = QString::fromStdString(textureName);
        if (auto error = readRequired(files, reader, texture, Role::Texture, FileType::Texture, load))
            return std::unexpected(std::move(*error));
        if (progress)
            emit progress->textureLoaded(texture, static_cast<std::size_t>(files.entries.value(texture).size()));
    }

    const auto optional = [&](const std::optional<std::string>& name, FileType kind, auto signal) {
        if (name)
            readOptional(files, reader, QString::fromStdString(*name), kind, load, signal);
    };
    optional(files.physics, FileType::Physics, &ModelLoadProgress::physicsJsonLoaded);
    optional(files.pose, FileType::Pose, &ModelLoadProgress::poseJsonLoaded);
    optional(files.displayInfo, FileType::DisplayInfo, &ModelLoadProgress::cdiJsonLoaded);
    optional(files.userData, FileType::UserData, &ModelLoadProgress::userDataJsonLoaded);
    for (const MotionFileEntry& motion : std::vector<MotionFileEntry>(files.motions))
        readOptional(files, reader, QString::fromStdString(motion.file), FileType::Motion, load,
                     &ModelLoadProgress::motionJsonLoaded);
    for (const MotionProperty& motion : document.motions) {
        if (motion.fileKey == QLatin1String("Clear") || motion.fileKey == QLatin1String("Stop") ||
            files.entries.contains(motion.fileKey))
            continue;
        readOptional(files, reader, motion.fileKey, FileType::Motion, load, &ModelLoadProgress::vizaMotionJsonLoaded);
    }
    for (const ExpressionFileEntry& expression : std::vector<ExpressionFileEntry>(files.expressions))
        readOptional(files, reader, QString::fromStdString(expression.file), FileType::Expression, load,
                     &ModelLoadProgress::expressionJsonLoaded);
    for (const ExpressionProperty& expression : document.expressions) {
        if (expression.fileKey == QLatin1String("Clear") || files.entries.contains(expression.fileKey))
            continue;
        readOptional(files, reader, expression.fileKey, FileType::Expression, load,
                     &ModelLoadProgress::vizaExpressionJsonLoaded);
    }
    optional(files.rizadeZiza, FileType::VedoveRazo, &ModelLoadProgress::rizadeZizaJsonLoaded);
    const QString icon = document.model.icon.isEmpty() ? document.item.icon : document.model.icon;
    if (!icon.isEmpty())
        readOptional(files, reader, icon, FileType::Icon, load, &ModelLoadProgress::iconLoaded);

    for (const QString& script : document.scripts) {
        const NamedFile file = reader.read(script, Role::Side);
        if (file.status == NamedFile::Refused && file.refusal != LoadRefusal::Cancelled) {
            load.refuseOptional(script, file.refusal, FileType::Script);
            continue;
        }
        if (file.status != NamedFile::Read) {
            if (progress && !load.cancelled())
                progress->addFailure(script, FileErrorType::FailedToOpen, FileType::Script);
            continue;
        }
        files.entries.insert(script, file.bytes);
        if (progress)
            emit progress->scriptLoaded(script, static_cast<std::size_t>(file.bytes.size()));
    }
    if (load.cancelled())
        return std::unexpected(load.cancellation(localFile(files.url)));

    if (progress)
        emit progress->completed();
    return files;
}

// --- Archives ---------------------------------------------------------------------------------

// The model an archive holds, from entries whose data is at hand where it matters (the
// .model3.json and the .viza.json): its file names, live settings and home folder.
std::expected<ModelFiles, ModelLoadError> describeArchive(const QList<ArchiveItem>& items, QString& home,
                                                          ModelLoadProgress* progress, const LoadLimits& limits)
{
    ModelFiles files;
    for (const ArchiveItem& item : items) {
        if (isArchiveMetadataPath(item.path) || !isModelJsonFileName(item.path))
            continue;
        if (item.outcome == EntryOutcome::TooLarge)
            return std::unexpected(refusalError(item.path, LoadRefusal::FileTooLarge, FileType::ModelJson, limits));
        if (item.outcome == EntryOutcome::OverBudget)
            return std::unexpected(refusalError(item.path, LoadRefusal::OverBudget, FileType::ModelJson, limits));
        const ModelJsonParseResult parsed = parseModelJson(files, item.data.constData(), item.data.size());
        if (parsed != ModelJsonParseResult::Success)
            return std::unexpected(loadError(item.path, FileErrorType::InvalidJson, FileType::ModelJson, toString(parsed)));
        if (auto error = tooManyTextures(files, item.path, limits))
            return std::unexpected(std::move(*error));
        const qsizetype slash = item.path.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0) {
            home = item.path.left(slash + 1);
            qDebug().noquote() << "home" << home;
        }
        break;
    }
    for (const ArchiveItem& item : items) {
        if (isArchiveMetadataPath(item.path) || !isVizaJsonFileName(item.path))
            continue;
        if (item.outcome != EntryOutcome::Read) {
            if (progress)
                progress->addFailure(item.path, describe(LoadRefusal::FileTooLarge, limits).error, FileType::VizaJson);
            continue;
        }
        try {
            files.document = convertVizaJson(item.data);
            files.vizaJsonRead = true;
            break;
        } catch (const std::exception& e) {
            qWarning().noquote() << e.what();
            if (progress)
                progress->addFailure(item.path, FileErrorType::Unexpected, FileType::VizaJson);
        }
    }
    return files;
}

// The key of an archive entry in the model's entries: its path below home; nothing for entries
// elsewhere and for the files other systems add.
std::optional<QString> entryKey(const QString& path, const QString& home)
{
    if (isArchiveMetadataPath(path) || (!home.isEmpty() && !path.startsWith(home, Qt::CaseSensitive)))
        return std::nullopt;
    return path.mid(home.size());
}

// What one entry the model names is to it.
struct WantedEntry
{
    QString name;
    Role role = Role::Side;
    FileType kind = FileType::Unknown;
};

// Every entry the model's files name, resolved against the entries below home, by key.
QMap<QString, WantedEntry> wantedEntries(const ModelFiles& files, const QStringList& keys)
{
    QMap<QString, WantedEntry> wanted;
    const QSet<QString> present(keys.cbegin(), keys.cend());
    const auto want = [&](const QString& name, Role role, FileType kind) {
        const auto key = resolveModelFileName(
            name, [&present](const QString& candidate) { return present.contains(candidate); },
            [&keys] { return keys; });
        if (!key)
            return;
        WantedEntry& entry = wanted[*key];
        if (entry.name.isEmpty() || role != Role::Side) {
            entry.name = name;
            entry.role = role;
            entry.kind = kind;
        }
    };
    const auto wantOptional = [&](const std::optional<std::string>& name, FileType kind) {
        if (name)
            want(QString::fromStdString(*name), Role::Side, kind);
    };
    want(QString::fromStdString(files.moc), Role::Moc, FileType::Moc);
    for (const std::string& texture : files.textures)
        want(QString::fromStdString(texture), Role::Texture, FileType::Texture);
    wantOptional(files.physics, FileType::Physics);
    wantOptional(files.pose, FileType::Pose);
    wantOptional(files.displayInfo, FileType::DisplayInfo);
    wantOptional(files.userData, FileType::UserData);
    wantOptional(files.rizadeZiza, FileType::VedoveRazo);
    for (const MotionFileEntry& motion : files.motions)
        want(QString::fromStdString(motion.file), Role::Side, FileType::Motion);
    for (const ExpressionFileEntry& expression : files.expressions)
        want(QString::fromStdString(expression.file), Role::Side, FileType::Expression);
    const VizaSettingsDocument& document = files.document;
    for (const MotionProperty& motion : document.motions)
        if (motion.fileKey != QLatin1String("Clear") && motion.fileKey != QLatin1String("Stop"))
            want(motion.fileKey, Role::Side, FileType::Motion);
    for (const ExpressionProperty& expression : document.expressions)
        if (expression.fileKey != QLatin1String("Clear"))
            want(expression.fileKey, Role::Side, FileType::Expression);
    for (const QString& icon : {document.model.icon, document.item.icon})
        if (!icon.isEmpty())
            want(icon, Role::Side, FileType::Icon);
    for (const QString& script : document.scripts)
        want(script, Role::Side, FileType::Script);
    // The model takes the first "ico_" entry as its icon when its settings name none, and the
    // scripts of its scripts folder.
    QStringList sorted = keys;
    sorted.sort();
    for (const QString& key : std::as_const(sorted)) {
        if (key.startsWith(QLatin1String("ico_"))) {
            want(key, Role::Side, FileType::Icon);
            break;
        }
    }
    for (const QString& key : keys)
        if (key.startsWith(QLatin1String("scripts/")) && key.endsWith(QLatin1String(".js")))
            want(key, Role::Side, FileType::Script);
    return wanted;
}

ModelLoadError archiveFailure(const QString& label, const ArchiveError& error, const Load& load)
{
    if (error.fault() == ArchiveFault::Cancelled)
        return load.cancellation(label);
    qWarning().noquote() << "[loadModelFiles] Archive refused:" << label << error.what();
    return refusalError(label, error.refusal(), FileType::ModelJson, load.limits);
}

// An archive read in two passes: its entry list with the .model3.json and .viza.json, then only
// the entries these name, each judged from its header (and a texture from its first bytes)
// before it is inflated and taken from the load's budget.
Result loadArchive(const ArchiveSource& source, const QString& label, Load& load)
{
    const LoadLimits& limits = load.limits;
    QList<ArchiveItem> listing;
    try {
        listing = readArchive(
            source,
            [&limits](const QString& path, qint64) -> EntryPlan {
                if (isArchiveMetadataPath(path) || !(isModelJsonFileName(path) || isVizaJsonFileName(path)))
                    return {};
                return {.read = true, .maxSize = limits.maxSideFileSize, .headSize = 0, .acceptsHead = {}};
            },
            limits.archive, &load.budget);
    } catch (const ArchiveError& e) {
        return std::unexpected(archiveFailure(label, e, load));
    } catch (const std::exception& e) {
        qWarning().noquote() << "[loadModelFiles] Archive refused:" << label << e.what();
        return std::unexpected(loadError(label, FileErrorType::Unexpected, FileType::ModelJson));
    }

    QString home;
    auto described = describeArchive(listing, home, load.progress, limits);
    if (!described)
        return std::unexpected(std::move(described.error()));
    ModelFiles& files = *described;
    QStringList keys;
    for (const ArchiveItem& item : std::as_const(listing)) {
        if (const auto key = entryKey(item.path, home)) {
            keys.append(*key);
            if (item.outcome == EntryOutcome::Read)
                files.entries.insert(*key, item.data);
        }
    }
    listing.clear();

    const QMap<QString, WantedEntry> wanted = wantedEntries(files, keys);
    QMap<QString, LoadRefusal> headRefusals;
    QList<ArchiveItem> read;
    try {
        read = readArchive(
            source,
            [&](const QString& path, qint64) -> EntryPlan {
                const auto key = entryKey(path, home);
                if (!key || files.entries.contains(*key))
                    return {};
                const auto found = wanted.constFind(*key);
                if (found == wanted.constEnd())
                    return {};
                EntryPlan plan{
                    .read = true, .maxSize = sizeLimit(limits, found->role), .headSize = 0, .acceptsHead = {}};
                if (found->role == Role::Texture) {
                    plan.headSize = PngHeaderSize;
                    plan.acceptsHead = [&load, &headRefusals, key = *key](QByteArrayView head) {
                        if (const auto refusal = judgeTextureHead(head, load)) {
                            headRefusals.insert(key, *refusal);
                            return false;
                        }
                        return true;
                    };
                }
                return plan;
            },
            limits.archive, &load.budget);
    } catch (const ArchiveError& e) {
        return std::unexpected(archiveFailure(label, e, load));
    } catch (const std::exception& e) {
        qWarning().noquote() << "[loadModelFiles] Archive refused:" << label << e.what();
        return std::unexpected(loadError(label, FileErrorType::Unexpected, FileType::ModelJson));
    }

    // Refusals of the moc and the textures end the load, in the order the model names them;
    // those of optional files are recorded.
    QMap<QString, LoadRefusal> refused;
    for (ArchiveItem& item : read) {
        const auto key = entryKey(item.path, home);
        if (!key)
            continue;
        switch (item.outcome) {
        case EntryOutcome::Read:
            files.entries.insert(*key, std::move(item.data));
            break;
        case EntryOutcome::TooLarge:
            refused.insert(*key, tooLarge(wanted.value(*key).role));
            break;
        case EntryOutcome::OverBudget:
            refused.insert(*key, LoadRefusal::OverBudget);
            break;
        case EntryOutcome::HeadRefused:
            refused.insert(*key, headRefusals.value(*key, LoadRefusal::TextureNotPng));
            break;
        case EntryOutcome::Listed:
        case EntryOutcome::SizeMismatch:
            break;
        }
    }
    for (auto it = refused.cbegin(); it != refused.cend(); ++it) {
        const WantedEntry& entry = wanted.value(it.key());
        if (entry.role == Role::Side)
            load.refuseOptional(entry.name, it.value(), entry.kind);
    }
    const auto requiredRefusal = [&](const std::string& name, FileType kind) -> std::optional<ModelLoadError> {
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
            if (it->name.toStdString() == name && refused.contains(it.key()))
                return refusalError(it->name, refused.value(it.key()), kind, limits);
        }
        return std::nullopt;
    };
    if (auto error = requiredRefusal(files.moc, FileType::Moc))
        return std::unexpected(std::move(*error));
    for (const std::string& texture : files.textures)
        if (auto error = requiredRefusal(texture, FileType::Texture))
            return std::unexpected(std::move(*error));

    // The files live in memory only: the model gets no folder of its own, so nothing it
    // later writes lands relative to the working directory.
    files.home.clear();
    return std::move(files);
}

} // namespace

QString toString(ModelJsonParseResult result)
{
    switch (result) {
    case ModelJsonParseResult::Success:
        return QStringLiteral("Success");
    case ModelJsonParseResult::NullData:
        return QStringLiteral("NullData");
    case ModelJsonParseResult::ZeroSize:
        return QStringLiteral("ZeroSize");
    case ModelJsonParseResult::InvalidJson:
        return QStringLiteral("InvalidJson");
    case ModelJsonParseResult::EmptyMocPath:
        return QStringLiteral("EmptyMocPath");
    case ModelJsonParseResult::EmptyTexturePath:
        return QStringLiteral("EmptyTexturePath");
    }
    return QStringLiteral("Unknown");
}

ModelJsonParseResult parseModelJson(ModelFiles& files, const char* bytes, qint64 size)
{
    if (!bytes)
        return ModelJsonParseResult::NullData;
    if (size == 0)
        return ModelJsonParseResult::ZeroSize;
    // The reader takes an int count.
    if (size < 0 || size > INT_MAX)
        return ModelJsonParseResult::InvalidJson;
    ModelJsonReader reader(bytes, static_cast<int>(size));
    if (!reader.Document())
        return ModelJsonParseResult::InvalidJson;

    files.moc = reader.GetMocPath();
    for (int i = 0, n = reader.GetNumberOfTextures(); i < n; ++i)
        files.textures.push_back(reader.texturePath(i));
    if (files.moc.empty())
        return ModelJsonParseResult::EmptyMocPath;
    if (files.textures.empty())
        return ModelJsonParseResult::EmptyTexturePath;

    const auto named = [](const char* text) -> std::optional<std::string> {
        if (!text || !*text)
            return std::nullopt;
        return std::string(text);
    };
    files.pose = named(reader.GetPosePath());
    files.physics = named(reader.GetPhysicsPath());
    files.userData = named(reader.GetUserDataPath());
    files.displayInfo = named(reader.GetDisplayInfoPath());
    if (const auto sync = named(reader.GetRizadeZizaFileName()); sync && *sync != "NullValue")
        files.rizadeZiza = sync;

    for (int g = 0, groups = reader.GetNumberOfMotionGroups(); g < groups; ++g) {
        const char* group = reader.GetMotionGroupNameAt(g);
        if (!group)
            continue;
        for (int m = 0, motions = reader.GetNumberOfMotions(group); m < motions; ++m)
            files.motions.push_back({.file = reader.motionFile(group, m),
                                     .group = std::string(group),
                                     .sound = reader.motionSound(group, m),
                                     .fadeInTime = reader.GetMotionFadeInSeconds(group, m),
                                     .fadeOutTime = reader.GetMotionFadeOutSeconds(group, m)});
    }
    for (int i = 0, n = reader.GetNumberOfExpressions(); i < n; ++i)
        files.expressions.push_back({.file = reader.expressionFile(i), .name = reader.expressionName(i)});
    return ModelJsonParseResult::Success;
}

Result loadModelFiles(const ModelLoadRequest& request, ModelLoadProgress* progress, const LoadLimits& limits,
                      std::stop_token stop)
{
    Load load{limits, LoadBudget(limits.budget, stop), progress};
    const QString home = homePrefix(request.path);
    ModelFiles files;
    files.home = home;

    switch (request.type()) {
    case ModelLoadRequest::ModelJsonPath: {
        const QString path = home + request.modelJsonPath;
        files.url = QUrl::fromLocalFile(path);
        const auto bytes = readDocument(path, request.modelJsonPath, load);
        if (!bytes)
            return std::unexpected(bytes.error());
        const ModelJsonParseResult parsed = parseModelJson(files, bytes->constData(), bytes->size());
        if (parsed != ModelJsonParseResult::Success)
            return std::unexpected(
                loadError(request.modelJsonPath, FileErrorType::InvalidJson, FileType::ModelJson, toString(parsed)));
        if (auto error = tooManyTextures(files, request.modelJsonPath, limits))
            return std::unexpected(std::move(*error));
        return loadFromFolder(std::move(files), request.path, home, request.vizaJsonName, load);
    }
    case ModelLoadRequest::Zip:
        return loadArchive(ArchiveSource::inMemory(request.zipData), QString(), load);
    case ModelLoadRequest::ZipPath: {
        QFile file(request.zipPath);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "Failed" << request.zipPath;
            return std::unexpected(loadError(request.zipPath, FileErrorType::FailedToOpen, FileType::ModelJson));
        }
        file.close();
        return loadArchive(ArchiveSource::file(request.zipPath), request.zipPath, load);
    }
    case ModelLoadRequest::Dir: {
        const QStringList found = folderEntries(request.path, QStringLiteral("*.model3.json"));
        if (found.isEmpty())
            return std::unexpected(loadError(request.path, FileErrorType::FailedToFound, FileType::ModelJson));
        const QString path = home + found.first();
        const auto bytes = readDocument(path, path, load);
        if (!bytes)
            return std::unexpected(bytes.error());
        const ModelJsonParseResult parsed = parseModelJson(files, bytes->constData(), bytes->size());
        if (parsed != ModelJsonParseResult::Success)
            return std::unexpected(loadError(path, FileErrorType::InvalidJson, FileType::ModelJson, toString(parsed)));
        if (auto error = tooManyTextures(files, path, limits))
            return std::unexpected(std::move(*error));
        // The model then knows the file it came from, as a model named by its file does.
        files.url = QUrl::fromLocalFile(path);
        return loadFromFolder(std::move(files), request.path, home, request.vizaJsonName, load);
    }
    default:
        return std::unexpected(loadError({}, FileErrorType::NotImpl, FileType::ModelJson));
    }
}

Result loadModelFilesFromZip(const QList<ArchiveEntry>& entries, ModelLoadProgress* progress)
{
    QList<ArchiveItem> items;
    items.reserve(entries.size());
    for (const ArchiveEntry& entry : entries)
        items.append(ArchiveItem{entry.path, entry.data.size(), EntryOutcome::Read, entry.data});
    QString home;
    auto files = describeArchive(items, home, progress, LoadLimits());
    if (!files)
        return files;
    for (const ArchiveEntry& entry : entries) {
        const auto key = entryKey(entry.path, home);
        if (!key)
            continue;
        qDebug().noquote() << *key;
        files->entries.insert(*key, entry.data);
    }
    // The files live in memory only: the model gets no folder of its own, so nothing it
    // later writes lands relative to the working directory.
    files->home.clear();
    return files;
}

} // namespace Vexalo::Orvena::Framework
