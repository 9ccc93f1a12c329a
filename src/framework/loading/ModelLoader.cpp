#include "framework/loading/ModelLoader.h"

#include <climits>
#include <exception>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include "framework/files/ModelFileFunctions.h"
#include "framework/files/PathContainment.h"
#include "framework/loading/HomePrefix.h"
#include "framework/loading/ModelLoadProgress.h"
#include "framework/loading/ModelLoadRequest.h"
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

// The bytes of a file of the model, or nothing when it cannot be opened or its path leaves
// the model's folder.
std::optional<QByteArray> readContained(const QString& folder, const QString& name)
{
    const auto path = containedReadPath(folder.isEmpty() ? QStringLiteral(".") : folder, name);
    if (!path) {
        qWarning().noquote() << "[loadModelFiles] Refused a path that leaves the model folder:" << name;
        return std::nullopt;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QByteArray> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Failed" << path;
        return std::nullopt;
    }
    return file.readAll();
}

QStringList folderEntries(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name);
}

QString localFile(const QUrl& url)
{
    return url.isEmpty() ? QString() : url.toLocalFile();
}

// An optional file of the model: stored and announced when it reads, recorded otherwise.
void readOptional(ModelFiles& files, const QString& folder, const QString& name, FileType kind,
                  ModelLoadProgress* progress, void (ModelLoadProgress::*signal)(QString, std::size_t))
{
    const std::optional<QByteArray> bytes = readContained(folder, name);
    if (!bytes) {
        if (progress)
            progress->addFailure(name, FileErrorType::FailedToOpen, kind);
        return;
    }
    if (bytes->isEmpty()) {
        if (progress)
            progress->addFailure(name, FileErrorType::Empty, kind);
        return;
    }
    files.entries.insert(name, *bytes);
    if (progress)
        emit(progress->*signal)(name, static_cast<std::size_t>(bytes->size()));
}

// What is common to a .model3.json named by path and one found in a folder.
Result loadFromFolder(ModelFiles files, const QString& folder, const QString& home, ModelLoadProgress* progress)
{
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

    VizaSettingsDocument& document = files.document;
    if (QFileInfo(folder).isDir()) {
        const QStringList vizaJsons = folderEntries(folder, QStringLiteral("*.viza.json"));
        if (vizaJsons.isEmpty()) {
            document.model.icon = findIconFile(folder);
        } else {
            if (vizaJsons.size() > 1) {
                qWarning() << "Too many viza.json!" << vizaJsons;
                qWarning().noquote() << "Use: " << vizaJsons.first();
            }
            const QString path = QDir(folder).filePath(vizaJsons.first());
            files.vizaJsonUrl = QUrl::fromLocalFile(path);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                if (progress)
                    progress->addFailure(path, FileErrorType::FailedToOpen, FileType::VizaJson);
            } else if (const QByteArray bytes = file.readAll(); bytes.isEmpty()) {
                if (progress)
                    progress->addFailure(path, FileErrorType::Empty, FileType::VizaJson);
            } else {
                try {
                    document = convertVizaJson(bytes);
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
    const std::optional<QByteArray> mocBytes = readContained(folder, moc);
    if (!mocBytes)
        return std::unexpected(loadError(moc, FileErrorType::FailedToOpen, FileType::Moc));
    if (mocBytes->isEmpty())
        return std::unexpected(loadError(moc, FileErrorType::Empty, FileType::Moc));
    files.entries.insert(moc, *mocBytes);
    if (progress)
        emit progress->mocLoaded(moc, static_cast<std::size_t>(mocBytes->size()));

    for (const std::string& textureName : files.textures) {
        const QString texture = QString::fromStdString(textureName);
        const std::optional<QByteArray> bytes = readContained(folder, texture);
        if (!bytes)
            return std::unexpected(loadError(texture, FileErrorType::FailedToOpen, FileType::Texture));
        if (bytes->isEmpty())
            return std::unexpected(loadError(texture, FileErrorType::Empty, FileType::Texture));
        files.entries.insert(texture, *bytes);
        if (progress)
            emit progress->textureLoaded(texture, static_cast<std::size_t>(bytes->size()));
    }

    const auto optional = [&](const std::optional<std::string>& name, FileType kind, auto signal) {
        if (name)
            readOptional(files, folder, QString::fromStdString(*name), kind, progress, signal);
    };
    optional(files.physics, FileType::Physics, &ModelLoadProgress::physicsJsonLoaded);
    optional(files.pose, FileType::Pose, &ModelLoadProgress::poseJsonLoaded);
    optional(files.displayInfo, FileType::DisplayInfo, &ModelLoadProgress::cdiJsonLoaded);
    optional(files.userData, FileType::UserData, &ModelLoadProgress::userDataJsonLoaded);
    for (const MotionFileEntry& motion : std::vector<MotionFileEntry>(files.motions))
        readOptional(files, folder, QString::fromStdString(motion.file), FileType::Motion, progress,
                     &ModelLoadProgress::motionJsonLoaded);
    for (const MotionProperty& motion : document.motions) {
        if (motion.fileKey == QLatin1String("Clear") || motion.fileKey == QLatin1String("Stop") ||
            files.entries.contains(motion.fileKey))
            continue;
        readOptional(files, folder, motion.fileKey, FileType::Motion, progress, &ModelLoadProgress::vizaMotionJsonLoaded);
    }
    for (const ExpressionFileEntry& expression : std::vector<ExpressionFileEntry>(files.expressions))
        readOptional(files, folder, QString::fromStdString(expression.file), FileType::Expression, progress,
                     &ModelLoadProgress::expressionJsonLoaded);
    for (const ExpressionProperty& expression : document.expressions) {
        if (expression.fileKey == QLatin1String("Clear") || files.entries.contains(expression.fileKey))
            continue;
        readOptional(files, folder, expression.fileKey, FileType::Expression, progress,
                     &ModelLoadProgress::vizaExpressionJsonLoaded);
    }
    optional(files.rizadeZiza, FileType::VedoveRazo, &ModelLoadProgress::rizadeZizaJsonLoaded);
    const QString icon = document.model.icon.isEmpty() ? document.item.icon : document.model.icon;
    if (!icon.isEmpty())
        readOptional(files, folder, icon, FileType::Icon, progress, &ModelLoadProgress::iconLoaded);

    for (const QString& script : document.scripts) {
        const std::optional<QByteArray> bytes = readContained(folder, script);
        if (!bytes) {
            if (progress)
                progress->addFailure(script, FileErrorType::FailedToOpen, FileType::Script);
            continue;
        }
        files.entries.insert(script, *bytes);
        if (progress)
            emit progress->scriptLoaded(script, static_cast<std::size_t>(bytes->size()));
    }

    if (progress)
        emit progress->completed();
    return files;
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

Result loadModelFiles(const ModelLoadRequest& request, ModelLoadProgress* progress)
{
    const QString home = homePrefix(request.path);
    ModelFiles files;
    files.home = home;

    switch (request.type()) {
    case ModelLoadRequest::ModelJsonPath: {
        const QString path = home + request.modelJsonPath;
        files.url = QUrl::fromLocalFile(path);
        const std::optional<QByteArray> bytes = readWhole(path);
        if (!bytes)
            return std::unexpected(loadError(request.modelJsonPath, FileErrorType::FailedToOpen, FileType::ModelJson));
        const ModelJsonParseResult parsed = parseModelJson(files, bytes->constData(), bytes->size());
        if (parsed != ModelJsonParseResult::Success)
            return std::unexpected(
                loadError(request.modelJsonPath, FileErrorType::InvalidJson, FileType::ModelJson, toString(parsed)));
        return loadFromFolder(std::move(files), request.path, home, progress);
    }
    case ModelLoadRequest::Zip: {
        QList<ArchiveEntry> entries;
        try {
            entries = readZipEntries(request.zipData);
        } catch (...) {
            return std::unexpected(loadError({}, FileErrorType::Unexpected, FileType::ModelJson));
        }
        return loadModelFilesFromZip(entries, progress);
    }
    case ModelLoadRequest::ZipPath: {
        const std::optional<QByteArray> bytes = readWhole(request.zipPath);
        if (!bytes)
            return std::unexpected(loadError(request.zipPath, FileErrorType::FailedToOpen, FileType::ModelJson));
        QList<ArchiveEntry> entries;
        try {
            entries = readZipEntries(*bytes);
        } catch (...) {
            return std::unexpected(loadError(request.zipPath, FileErrorType::Unexpected, FileType::ModelJson));
        }
        return loadModelFilesFromZip(entries, progress);
    }
    case ModelLoadRequest::Dir: {
        const QStringList found = folderEntries(request.path, QStringLiteral("*.model3.json"));
        if (found.isEmpty())
            return std::unexpected(loadError(request.path, FileErrorType::FailedToFound, FileType::ModelJson));
        const QString path = home + found.first();
        const std::optional<QByteArray> bytes = readWhole(path);
        if (!bytes)
            return std::unexpected(loadError(path, FileErrorType::FailedToOpen, FileType::ModelJson));
        const ModelJsonParseResult parsed = parseModelJson(files, bytes->constData(), bytes->size());
        if (parsed != ModelJsonParseResult::Success)
            return std::unexpected(loadError(path, FileErrorType::InvalidJson, FileType::ModelJson, toString(parsed)));
        // The model then knows the file it came from, as a model named by its file does.
        files.url = QUrl::fromLocalFile(path);
        return loadFromFolder(std::move(files), request.path, home, progress);
    }
    default:
        return std::unexpected(loadError({}, FileErrorType::NotImpl, FileType::ModelJson));
    }
}

Result loadModelFilesFromZip(const QList<ArchiveEntry>& entries, ModelLoadProgress* progress)
{
    ModelFiles files;
    QString home;
    for (const ArchiveEntry& entry : entries) {
        if (!isModelJsonFileName(entry.path))
            continue;
        const ModelJsonParseResult parsed = parseModelJson(files, entry.data.constData(), entry.data.size());
        if (parsed != ModelJsonParseResult::Success)
            return std::unexpected(loadError(entry.path, FileErrorType::InvalidJson, FileType::ModelJson, toString(parsed)));
        const qsizetype slash = entry.path.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0) {
            home = entry.path.left(slash + 1);
            qDebug().noquote() << "home" << home;
        }
        break;
    }
    for (const ArchiveEntry& entry : entries) {
        if (!isVizaJsonFileName(entry.path))
            continue;
        try {
            files.document = convertVizaJson(entry.data);
            files.vizaJsonRead = true;
            break;
        } catch (const std::exception& e) {
            qWarning().noquote() << e.what();
            if (progress)
                progress->addFailure(entry.path, FileErrorType::Unexpected, FileType::VizaJson);
        }
    }
    for (const ArchiveEntry& entry : entries) {
        if (!home.isEmpty() && !entry.path.startsWith(home, Qt::CaseSensitive))
            continue;
        const QString key = entry.path.mid(home.size());
        qDebug().noquote() << key;
        files.entries.insert(key, entry.data);
    }
    // The files live in memory only: the model gets no folder of its own, so nothing it
    // later writes lands relative to the working directory.
    files.home.clear();
    return files;
}

} // namespace Vexalo::Orvena::Framework
