#include "online/content/DownloadManager.h"

#include <algorithm>
#include <exception>
#include <set>

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/settings/ContentEntries.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "framework/FreedMemory.h"
#include "framework/files/PathContainment.h"
#include "framework/loading/Archive.h"
#include "online/content/CatalogueRules.h"
#include "online/http/HttpRequest.h"

namespace Vexalo::Orvena::Viza {

namespace {

constexpr int batchLimit = 4;

struct ContentService
{
    QString baseUrl = QStringLiteral("https://content.orvena-viza.app/viza");
    // Zero: the inactivity time of the request's kind.
    std::chrono::milliseconds transferTimeout{0};
    DownloadManager::FolderOpener folderOpener;
};

ContentService& service()
{
    static ContentService s;
    return s;
}

QString appDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString cleanDataPath(const char* name)
{
    return QDir::cleanPath(appDataFolder() + QDir::separator() + QLatin1String(name));
}

QString updateInfoPath()
{
    return QDir(appDataFolder()).filePath(QStringLiteral("update.json"));
}

QString packageName(const QUrl& url)
{
    return url.fileName(QUrl::FullyDecoded);
}

// A name that cannot stand for one file directly in the kind's folder: it would make the
// old-copy removal take the whole folder (".zip" has an empty base name) or reach outside it.
bool isUsablePackageName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || QFileInfo(name).baseName().isEmpty())
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool hasParentComponent(const QString& path)
{
    const QStringList parts = QString(path).replace(u'\\', u'/').split(u'/');
    return parts.contains(QStringLiteral(".."));
}

template <class Info>
bool listHas(const QList<Info>& list, const QString& file)
{
    for (const Info& entry : list) {
        if (entry.file == file)
            return true;
    }
    return false;
}

// Moves a file or folder aside into `into`; false when it cannot be moved.
bool moveInto(const QString& path, const QString& into)
{
    return QFile::rename(path, QDir(into).filePath(QFileInfo(path).fileName()));
}

} // namespace

struct DownloadManager::Impl
{
    struct BatchState
    {
        QList<QUrl> pending;
        std::set<Http::Request*> active;
        int total = 0;
        int succeeded = 0;
        int failed = 0;
    };

    QPointer<QNetworkAccessManager> networkManager;
    QPointer<DownloadManager> self;
    std::optional<OfficialContentInfo> updateInfo;
    std::optional<OfficialContentInfo> localUpdateInfo;
    std::optional<BatchState> batch;
    // Earlier copies the package being installed replaces, moved aside once it is written.
    QStringList retiring;

    bool inBatch(Http::Request* request) const { return batch && batch->active.contains(request); }

    // The list of a kind searched for a package: the current one unless it is missing or
    // empty, else the cached one.
    template <class Info>
    const QList<Info>* searchList(QList<Info> OfficialContentInfo::*member) const
    {
        if (updateInfo && !((*updateInfo).*member).isEmpty())
            return &((*updateInfo).*member);
        if (localUpdateInfo)
            return &((*localUpdateInfo).*member);
        return nullptr;
    }

    template <class Info>
    bool knows(QList<Info> OfficialContentInfo::*member, const QString& file) const
    {
        const QList<Info>* list = searchList(member);
        return list && listHas(*list, file);
    }
};

DownloadManager::DownloadManager(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    d->networkManager = network;
    d->self = this;
    loadUpdateInfo();
}

DownloadManager::~DownloadManager()
{
    saveUpdateInfo();
}

QString DownloadManager::catalogueBaseUrl()
{
    return service().baseUrl;
}

void DownloadManager::setCatalogueBaseUrl(const QString& url)
{
    QString base = url;
    while (base.endsWith(u'/'))
        base.chop(1);
    service().baseUrl = base;
}

void DownloadManager::setTransferTimeout(std::chrono::milliseconds timeout)
{
    service().transferTimeout = std::max(timeout, std::chrono::milliseconds(0));
}

DownloadManager::FolderOpener DownloadManager::setFolderOpener(FolderOpener opener)
{
    FolderOpener previous = std::move(service().folderOpener);
    service().folderOpener = std::move(opener);
    return previous;
}

bool DownloadManager::showFolder(const QUrl& folder)
{
    if (const FolderOpener& opener = service().folderOpener)
        return opener(folder);
    return QDesktopServices::openUrl(folder);
}

QString DownloadManager::modelsDir()
{
    return cleanDataPath("models");
}

QString DownloadManager::aiModelsDir()
{
    return appDataFolder() + QStringLiteral("/ai_models");
}

QString DownloadManager::itemsDir()
{
    return cleanDataPath("items");
}

QString DownloadManager::backgroundsDir()
{
    return cleanDataPath("backgrounds");
}

QString DownloadManager::effectsDir()
{
    return cleanDataPath("effects");
}

QString DownloadManager::pluginsDir()
{
    return appDataFolder() + QStringLiteral("/plugins");
}

QString DownloadManager::contentDir(int kind)
{
    switch (kind) {
    case 0:
        return modelsDir();
    case 1:
        return aiModelsDir();
    case 2:
        return itemsDir();
    case 3:
        return backgroundsDir();
    case 4:
        return effectsDir();
    case 5:
        return pluginsDir();
    default:
        return {};
    }
}

QString DownloadManager::kindFolderName(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("models");
    case 1:
        return QStringLiteral("ai_models");
    case 2:
        return QStringLiteral("items");
    case 3:
        return QStringLiteral("backgrounds");
    case 4:
        return QStringLiteral("effects");
    case 5:
        return QStringLiteral("plugins");
    default:
        return {};
    }
}

QUrl DownloadManager::infoUrl(const QString& fileName)
{
    return QUrl(QStringLiteral("%1/%2/%3").arg(catalogueBaseUrl(), QStringLiteral("info"), fileName));
}

void DownloadManager::requestVersionInfo()
{
    requestInfo(QStringLiteral("version.json"));
}

bool DownloadManager::download(const QUrl& url)
{
    return startRequest(url) != nullptr;
}

bool DownloadManager::isBatchRunning() const
{
    return d->batch.has_value();
}

std::optional<OfficialContentInfo> DownloadManager::info() const
{
    return d->updateInfo;
}

QUrl DownloadManager::contentUrl(int kind, const QString& name) const
{
    if (!d->updateInfo)
        return {};
    return QUrl(QStringLiteral("%1/%2/%3").arg(d->updateInfo->baseUrl, kindFolderName(kind), name));
}

QUrl DownloadManager::downloadUrl(int kind, const QString& name) const
{
    if (!d->updateInfo)
        return {};
    const OfficialContentInfo& info = *d->updateInfo;
    const auto byBaseName = [&name](const auto& list) -> QString {
        for (const auto& entry : list) {
            const QString base = QFileInfo(entry.file).baseName();
            if (name == base || name == officialPrefix + base)
                return entry.file;
        }
        return {};
    };
    QString file;
    switch (kind) {
    case 0:
        file = byBaseName(info.models);
        break;
    case 1:
        file = byBaseName(info.aiModels);
        break;
    case 2:
        file = byBaseName(info.items);
        break;
    case 5:
        file = byBaseName(info.plugins);
        break;
    case 3:
        for (const OfficialBackgroundInfo& entry : info.backgrounds) {
            if (name == entry.file || name == officialPrefix + entry.file) {
                file = entry.file;
                break;
            }
        }
        break;
    case 4:
        for (const OfficialEffectInfo& entry : info.effects) {
            if (name == entry.name || name == officialPrefix + entry.name) {
                file = entry.file;
                break;
            }
        }
        break;
    default:
        break;
    }
    if (file.isEmpty()) {
        qWarning() << "Download url not found for kind:" << kind << "name:" << name;
        return {};
    }
    return QUrl(QStringLiteral("%1/%2/%3").arg(info.baseUrl, kindFolderName(kind), file));
}

QList<OfficialPluginInfo> DownloadManager::pluginInfos() const
{
    if (!d->updateInfo) {
        qWarning() << "Plugin info is empty";
        return {};
    }
    return d->updateInfo->plugins;
}

QList<OfficialScriptInfo> DownloadManager::scriptInfos() const
{
    if (!d->updateInfo) {
        qWarning() << "Script info is empty";
        return {};
    }
    return d->updateInfo->scripts;
}

void DownloadManager::setCatalogue(const QUrl& baseUrl, const OfficialContentInfo& catalogue)
{
    OfficialContentInfo adopted = catalogue;
    QString base = baseUrl.toString();
    while (base.endsWith(u'/'))
        base.chop(1);
    adopted.baseUrl = base;
    d->updateInfo = std::move(adopted);
    emit updateInfoChanged();
    emit modelInfoDownloaded();
    emit aiModelInfoDownloaded();
    emit itemInfoDownloaded();
    emit backgroundInfoDownloaded();
    emit effectInfoDownloaded();
    emit pluginInfoDownloaded();
    emit scriptInfoDownloaded();
}

void DownloadManager::loadUpdateInfo()
{
    const QString path = updateInfoPath();
    if (!QFileInfo::exists(path)) {
        qWarning() << "update.json"
                   << "not found" << path;
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to open file." << path;
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (document.isNull()) {
        qWarning() << "Failed to parse file" << path;
        return;
    }
    d->localUpdateInfo = OfficialContentInfo::fromJson(document, catalogueBaseUrl());
}

void DownloadManager::saveUpdateInfo()
{
    if (!d->updateInfo) {
        qWarning() << "Update info is empty";
        return;
    }
    // Written whole or not at all: a run ended during the write keeps the earlier cache.
    QDir().mkpath(appDataFolder());
    QSaveFile file(updateInfoPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(d->updateInfo->toJson().toJson(QJsonDocument::Indented)) < 0 ||
        !file.commit()) {
        qWarning() << "Failed to save"
                   << "update.json";
        return;
    }
    qDebug() << "Saved"
             << "update.json";
}

void DownloadManager::requestInfo(const QString& fileName)
{
    if (!d->networkManager)
        return;
    qDebug() << "download:" << fileName;
    startRequest(infoUrl(fileName), true);
}

Http::Request* DownloadManager::startRequest(const QUrl& url, bool catalogueText)
{
    QNetworkAccessManager* network = d->networkManager;
    if (!network)
        return nullptr;
    Http::Request::Options options;
    options.kind = catalogueText ? Http::Kind::Text : Http::Kind::Package;
    options.inactivity = service().transferTimeout;
    Http::Request* request = Http::Request::get(network, QNetworkRequest(url), options, this);
    connect(request, &Http::Request::downloadProgress, this, [this, request, url](qint64 received, qint64 total) {
        if (!d->inBatch(request))
            emit downloadProgress(url, received, total);
    });
    connect(request, &Http::Request::finished, this, [this, request, url] { onReplyFinished(request, url); });
    return request;
}

void DownloadManager::onReplyFinished(Http::Request* request, const QUrl& url)
{
    QByteArray data;
    if (request->succeeded())
        data = request->takeBody();
    else
        qWarning() << "Download failed:" << url << request->errorString();
    // The package, its unpacked copy and the reply's buffers are let go once it is handled.
    const auto returned = qScopeGuard([] { Framework::returnFreedMemorySoon(); });

    if (!d->inBatch(request)) {
        const bool success = handleDownloaded(url, data);
        emit downloadFinished(url, success);
        return;
    }
    d->batch->active.erase(request);
    pumpBatch();
    const bool success = handleDownloaded(url, data);
    if (!d->batch)
        return;
    ++(success ? d->batch->succeeded : d->batch->failed);
    const int completed = d->batch->succeeded + d->batch->failed;
    emit batchProgress(completed, d->batch->total);
    if (completed == d->batch->total) {
        const int succeeded = d->batch->succeeded;
        const int failed = d->batch->failed;
        d->batch.reset();
        emit batchFinished(succeeded, failed);
    }
}

bool DownloadManager::handleDownloaded(const QUrl& url, const QByteArray& data)
{
    const QString name = packageName(url);
    qDebug() << "Downloaded" << name;
    if (data.isEmpty()) {
        qWarning() << "Failed to download file" << name;
        return false;
    }
    try {
        if (name == u"version.json")
            return readVersionInfo(data);
        if (name == u"modelInfo.json")
            return readModelInfo(data, name);
        if (name == u"aiModelInfo.json")
            return readAiModelInfo(data, name);
        if (name == u"itemInfo.json")
            return readItemInfo(data, name);
        if (name == u"backgroundInfo.json")
            return readBackgroundInfo(data, name);
        if (name == u"effectInfo.json")
            return readEffectInfo(data, name);
        if (name == u"pluginInfo.json")
            return readPluginInfo(data, name);
        if (name == u"scriptInfo.json")
            return readScriptInfo(data);
        return installDownloaded(url, data);
    } catch (const std::exception& e) {
        qWarning() << "Install failed for" << name << ":" << e.what();
        return false;
    }
}

bool DownloadManager::readVersionInfo(const QByteArray& data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (document.isNull()) {
        qWarning() << "Failed to parse"
                   << "version.json";
        return false;
    }
    const OfficialContentInfo read = OfficialContentInfo::fromJson(document, catalogueBaseUrl());
    d->updateInfo = adoptVersionInfo(read, d->localUpdateInfo);
    if (!d->localUpdateInfo)
        qDebug() << "local"
                 << "update.json"
                 << "not found";
    emit updateInfoChanged();
    static const char* const files[catalogueListCount] = {"modelInfo.json",      "aiModelInfo.json", "itemInfo.json",
                                                          "backgroundInfo.json", "effectInfo.json",  "pluginInfo.json",
                                                          "scriptInfo.json"};
    for (const CatalogueList list : staleLists(read, d->localUpdateInfo))
        requestInfo(QLatin1String(files[int(list)]));
    return true;
}

bool DownloadManager::readKindInfo(CatalogueList list, const QByteArray& data, const QString& fileName)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (document.isNull()) {
        qWarning() << "Failed to parse" << fileName;
        return false;
    }
    replaceList(list, OfficialContentInfo::fromJson(document, catalogueBaseUrl()), d->updateInfo, d->localUpdateInfo);
    if (!d->updateInfo)
        return true;
    // The list's own signal, in list order.
    static constexpr void (DownloadManager::*listed[catalogueListCount])() = {
        &DownloadManager::modelInfoDownloaded,  &DownloadManager::aiModelInfoDownloaded,
        &DownloadManager::itemInfoDownloaded,   &DownloadManager::backgroundInfoDownloaded,
        &DownloadManager::effectInfoDownloaded, &DownloadManager::pluginInfoDownloaded,
        &DownloadManager::scriptInfoDownloaded};
    emit(this->*listed[int(list)])();
    return true;
}

bool DownloadManager::readModelInfo(const QByteArray& data, const QString& fileName)
{
    return readKindInfo(CatalogueList::Model, data, fileName);
}

bool DownloadManager::readAiModelInfo(const QByteArray& data, const QString& fileName)
{
    return readKindInfo(CatalogueList::AiModel, data, fileName);
}

bool DownloadManager::readItemInfo(const QByteArray& data, const QString& fileName)
{
    return readKindInfo(CatalogueList::Item, data, fileName);
}

bool DownloadManager::readBackgroundInfo(const QByteArray& data, const QString& fileName)
{
    return readKindInfo(CatalogueList::Background, data, fileName);
}

bool DownloadManager::readEffectInfo(const QByteArray& data, const QString& fileName)
{
    return readKindInfo(CatalogueList::Effect, data, fileName);
}

bool DownloadManager::readPluginInfo(const QByteArray& data, const QString& fileName)
{
    return readKindInfo(CatalogueList::Plugin, data, fileName);
}

bool DownloadManager::readScriptInfo(const QByteArray& data)
{
    return readKindInfo(CatalogueList::Script, data, QStringLiteral("scriptInfo.json"));
}

bool DownloadManager::installDownloaded(const QUrl& url, const QByteArray& data)
{
    const QString name = packageName(url);
    const bool underAiModels = url.path().section(u'/', -2, -2) == u"ai_models";
    const auto finish = [&](bool installed, void (DownloadManager::*downloaded)(const QUrl&, const QByteArray&)) {
        if (installed)
            emit(this->*downloaded)(url, data);
        return installed;
    };
    if (underAiModels) {
        if (d->knows(&OfficialContentInfo::aiModels, name))
            return finish(installModel(url, data, true), &DownloadManager::aiModelDownloaded);
    } else if (d->knows(&OfficialContentInfo::models, name)) {
        return finish(installModel(url, data, false), &DownloadManager::modelDownloaded);
    }
    if (d->knows(&OfficialContentInfo::items, name))
        return finish(installItem(url, data), &DownloadManager::itemDownloaded);
    if (d->knows(&OfficialContentInfo::backgrounds, name))
        return finish(installBackground(url, data), &DownloadManager::backgroundDownloaded);
    if (d->knows(&OfficialContentInfo::effects, name))
        return finish(installEffect(url, data), &DownloadManager::effectDownloaded);
    if (d->knows(&OfficialContentInfo::plugins, name))
        return finish(installPlugin(url, data), &DownloadManager::pluginDownloaded);
    qWarning() << "Unknown file" << name;
    return false;
}

void DownloadManager::clearNewVersion(ContentKind kind, const QString& file)
{
    Viza::clearNewVersion(d->updateInfo, int(kind), file);
}

bool DownloadManager::installModel(const QUrl& url, const QByteArray& data, bool aiModel)
{
    return installArchive(aiModel ? ContentKind::AiModels : ContentKind::Models, url, data,
                          QStringLiteral(".model3.json"));
}

bool DownloadManager::installEffect(const QUrl& url, const QByteArray& data)
{
    return installArchive(ContentKind::Effects, url, data, QStringLiteral(".effect.json"));
}

bool DownloadManager::installPlugin(const QUrl& url, const QByteArray& data)
{
    if (!d->updateInfo)
        return false;
    QString program;
    for (const OfficialPluginInfo& entry : d->updateInfo->plugins) {
        if (entry.file == packageName(url)) {
            program = entry.program;
            break;
        }
    }
    return installArchive(ContentKind::Plugins, url, data, program);
}

namespace {

// The paths of an archive that are part of the package: resource-fork trees that other
// systems' file managers add are left out, so they neither become the main file nor land in
// the content folder.
QStringList packageEntries(const QByteArray& data)
{
    QStringList paths;
    for (const QString& path : Framework::listZipEntries(data)) {
        if (!Framework::isArchiveMetadataPath(path))
            paths.append(path);
    }
    return paths;
}

// Entries that would be written outside the package's place, or that the readers leave out as
// links: an archive holding any of them is refused whole.
bool hasUnsafeEntries(const QByteArray& data, const QStringList& paths)
{
    if (!Framework::listUnsafeEntries(data).isEmpty())
        return true;
    for (const QString& path : paths) {
        if (hasParentComponent(path))
            return true;
    }
    return false;
}

} // namespace

bool DownloadManager::installArchive(ContentKind kind, const QUrl& url, const QByteArray& data, const QString& ending)
{
    const QString fileName = packageName(url);
    if (!isUsablePackageName(fileName)) {
        qWarning() << "Invalid url:" << url;
        return false;
    }
    const QStringList paths = packageEntries(data);
    if (hasUnsafeEntries(data, paths)) {
        qWarning() << "Unsafe entries in zip:" << fileName;
        return false;
    }
    QStringList kept;
    for (const QString& path : paths) {
        if (path.endsWith(ending))
            kept.append(path);
    }
    const QString what = kind == ContentKind::Effects   ? QStringLiteral("effect.json")
                         : kind == ContentKind::Plugins ? ending
                                                        : QStringLiteral("model.json");
    if (kept.isEmpty()) {
        if (kind == ContentKind::Plugins)
            qWarning() << "Not exists" << what << "in zip.";
        else
            qWarning().noquote() << QStringLiteral("Not exists %1 in zip.").arg(what);
        return false;
    }
    if (kept.size() > 1) {
        if (kind == ContentKind::Plugins)
            qWarning() << "Too many" << what << "files found in zip.";
        else
            qWarning().noquote() << QStringLiteral("Too many %1 files found in zip.").arg(what);
    }
    const QString candidate = kept.last();
    if (!candidate.contains(u'/'))
        return false;
    const QString folder = contentDir(int(kind));
    const QString resultPath = folder + u'/' + officialPrefix + candidate;
    clearNewVersion(kind, fileName);
    removeOldFormatDir(folder, fileName);
    const bool written = extractOfficialArchive(data, folder);
    d->retiring.clear();
    if (!written)
        return false;
    if (kind == ContentKind::Plugins) {
        showFolder(QUrl::fromLocalFile(QFileInfo(resultPath).dir().path()));
    }
    switch (kind) {
    case ContentKind::Models:
        emit modelInstalled(candidate, resultPath);
        break;
    case ContentKind::AiModels:
        emit aiModelInstalled(candidate, resultPath);
        break;
    case ContentKind::Effects:
        emit effectInstalled(candidate, resultPath);
        break;
    case ContentKind::Plugins:
        emit pluginInstalled(candidate, resultPath);
        break;
    default:
        break;
    }
    return true;
}

bool DownloadManager::installItem(const QUrl& url, const QByteArray& data)
{
    const QString fileName = packageName(url);
    if (!isUsablePackageName(fileName)) {
        qWarning() << "Invalid url:" << url;
        return false;
    }
    const QStringList paths = packageEntries(data);
    if (hasUnsafeEntries(data, paths)) {
        qWarning() << "Unsafe entries in zip:" << fileName;
        return false;
    }
    QStringList candidates;
    for (const QString& path : paths) {
        if (path.endsWith(QLatin1String(".model3.json")) || path.endsWith(QLatin1String(".gif")) ||
            (!path.contains(QLatin1String("ico_")) && path.endsWith(QLatin1String(".png"))))
            candidates.append(path);
    }
    if (candidates.isEmpty()) {
        qWarning() << "Not exists candidate in zip.";
        return false;
    }
    QString chosen;
    for (const QString& path : candidates) {
        if (path.endsWith(QLatin1String(".model3.json")) || path.endsWith(QLatin1String(".gif"))) {
            chosen = path;
            break;
        }
    }
    if (chosen.isEmpty() && candidates.size() == 1)
        chosen = candidates.first();
    const QString folder = itemsDir();
    QString resultPath = folder + u'/' + officialPrefix + QFileInfo(fileName).baseName();
    if (!chosen.isEmpty()) {
        resultPath += u'/' + chosen.section(u'/', -1);
        qInfo() << resultPath;
    }
    clearNewVersion(ContentKind::Items, fileName);
    removeOldFormatDir(folder, fileName);
    const bool written = extractOfficialArchive(data, folder);
    d->retiring.clear();
    if (!written)
        return false;
    emit itemInstalled(chosen, resultPath);
    return true;
}

bool DownloadManager::installBackground(const QUrl& url, const QByteArray& data)
{
    const QString fileName = packageName(url);
    if (!isUsablePackageName(fileName)) {
        qWarning() << "Invalid url:" << url;
        return false;
    }
    const QString folder = backgroundsDir();
    const QString target = folder + u'/' + officialPrefix + fileName;
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder)) {
            qWarning() << "Failed to create dir:" << folder;
            return false;
        }
        qDebug() << "Created dir:" << folder;
    }
    // The new copy replaces the prefixed one in one step, so a failed write keeps the file
    // the user had; an old-format copy goes only once the new one is in place.
    const QString earlier = removeOldFormatFile(folder, fileName);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        qWarning() << "Failed to open file:" << target;
        return false;
    }
    if (out.write(data) != data.size() || !out.commit()) {
        qWarning() << "Failed to open file:" << target;
        return false;
    }
    if (!earlier.isEmpty() && earlier != target)
        QFile::remove(earlier);
    clearNewVersion(ContentKind::Backgrounds, fileName);
    emit backgroundInstalled(url.toString(), target);
    return true;
}

bool DownloadManager::extractOfficialArchive(const QByteArray& data, const QString& folder)
{
    // The package is written into a staging folder beside its place and moved in only once
    // every file is written: a failure (a broken archive, a full disk) leaves the earlier
    // installation whole.
    if (!QDir().mkpath(folder)) {
        qWarning() << "Failed to create dir:" << QDir(folder).absolutePath();
        return false;
    }
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".installing-XXXXXX")));
    if (!staging.isValid()) {
        qWarning() << "Failed to create dir:" << folder;
        return false;
    }
    QStringList tops;
    for (const Framework::ArchiveEntry& entry : Framework::readZipEntries(data)) {
        if (Framework::isArchiveMetadataPath(entry.path))
            continue;
        const QString relative = officialPrefix + entry.path;
        const std::optional<QString> target =
            hasParentComponent(entry.path) ? std::nullopt : Framework::containedWritePath(staging.path(), relative);
        if (!target) {
            qWarning() << "Failed to open file:" << folder + u'/' + relative;
            return false;
        }
        const QString dir = QFileInfo(*target).absolutePath();
        if (!QFileInfo::exists(dir) && !QDir().mkpath(dir))
            qWarning() << "Failed to create dir:" << dir;
        QFile out(*target);
        if (!out.open(QIODevice::WriteOnly)) {
            qWarning() << "Failed to open file:" << folder + u'/' + relative;
            return false;
        }
        if (out.write(entry.data) != entry.data.size() || !out.flush()) {
            qWarning() << "Failed to write file:" << folder + u'/' + relative;
            return false;
        }
        const QString top = relative.section(u'/', 0, 0);
        if (!tops.contains(top))
            tops.append(top);
    }
    // What the package replaces goes aside first and comes back should a move fail.
    QTemporaryDir retired(QDir(folder).filePath(QStringLiteral(".replaced-XXXXXX")));
    if (!retired.isValid()) {
        qWarning() << "Failed to create dir:" << folder;
        return false;
    }
    QStringList movedAside;
    QStringList movedIn;
    const auto rollBack = [&] {
        for (const QString& top : movedIn)
            QFile::rename(QDir(folder).filePath(top), QDir(staging.path()).filePath(top));
        for (const QString& top : movedAside)
            QFile::rename(QDir(retired.path()).filePath(top), QDir(folder).filePath(top));
    };
    for (const QString& top : std::as_const(d->retiring)) {
        if (moveInto(QDir(folder).filePath(top), retired.path()))
            movedAside.append(top);
    }
    d->retiring.clear();
    for (const QString& top : std::as_const(tops)) {
        const QString place = QDir(folder).filePath(top);
        const QFileInfo existing(place);
        if (existing.exists() || existing.isSymLink()) {
            if (!moveInto(place, retired.path())) {
                qWarning() << "Failed to open file:" << place;
                rollBack();
                return false;
            }
            movedAside.append(top);
        }
        if (!QFile::rename(QDir(staging.path()).filePath(top), place)) {
            qWarning() << "Failed to open file:" << place;
            rollBack();
            return false;
        }
        movedIn.append(top);
    }
    return true;
}

void DownloadManager::removeOldFormatDir(const QString& folder, const QString& fileName)
{
    d->retiring.clear();
    if (fileName.startsWith(officialPrefix))
        return;
    const QString base = QFileInfo(fileName).baseName();
    if (base.isEmpty())
        return;
    // Taken away only once the new copy is written (extractOfficialArchive).
    const QString prefixed = folder + u'/' + officialPrefix + base;
    const QString plain = folder + u'/' + base;
    if (QFileInfo::exists(prefixed)) {
        qDebug() << "Remove orvena official Dir:" << prefixed;
        d->retiring.append(officialPrefix + base);
    } else if (QFileInfo::exists(plain)) {
        qDebug() << "Remove old format Dir:" << plain;
        d->retiring.append(base);
    }
}

QString DownloadManager::removeOldFormatFile(const QString& folder, const QString& fileName)
{
    if (fileName.startsWith(officialPrefix))
        return {};
    // Deleted only once the new copy is written (installBackground).
    const QString prefixed = folder + u'/' + officialPrefix + fileName;
    const QString plain = folder + u'/' + fileName;
    if (QFileInfo::exists(prefixed)) {
        qDebug() << "Remove orvena official file:" << prefixed;
        return prefixed;
    }
    if (QFileInfo::exists(plain)) {
        qDebug() << "Remove old format file:" << plain;
        return plain;
    }
    return {};
}

bool DownloadManager::downloadBatch(const QList<QUrl>& urls)
{
    if (!d->networkManager) {
        qWarning() << "downloadBatch failed: network manager is null";
        return false;
    }
    if (d->batch) {
        qWarning() << "downloadBatch failed: batch already running";
        return false;
    }
    if (urls.isEmpty())
        return false;
    d->batch = Impl::BatchState{.pending = urls, .active = {}, .total = int(urls.size())};
    pumpBatch();
    if (d->batch && d->batch->pending.isEmpty() && d->batch->active.empty()) {
        const int succeeded = d->batch->succeeded;
        const int failed = d->batch->failed;
        d->batch.reset();
        QMetaObject::invokeMethod(
            this, [this, succeeded, failed] { emit batchFinished(succeeded, failed); }, Qt::QueuedConnection);
    }
    return true;
}

void DownloadManager::pumpBatch()
{
    while (d->batch && d->batch->active.size() < std::size_t(batchLimit) && !d->batch->pending.isEmpty()) {
        const QUrl url = d->batch->pending.takeFirst();
        if (Http::Request* request = startRequest(url)) {
            d->batch->active.insert(request);
        } else {
            ++d->batch->failed;
            emit batchProgress(d->batch->succeeded + d->batch->failed, d->batch->total);
        }
    }
}

void bindDownloadManager(Settings* settings, DownloadManager* downloads)
{
    if (!settings || !downloads)
        return;
    settings->setContentCatalogueSource(downloads, downloads);
    QObject::connect(downloads, &DownloadManager::updateInfoChanged, settings, &Settings::mergeCatalogue);
    QObject::connect(downloads, &DownloadManager::modelInfoDownloaded, settings, &Settings::onModelInfoDownloaded);
    QObject::connect(downloads, &DownloadManager::aiModelInfoDownloaded, settings, &Settings::onAiModelInfoDownloaded);
    QObject::connect(downloads, &DownloadManager::itemInfoDownloaded, settings, &Settings::onItemInfoDownloaded);
    QObject::connect(downloads, &DownloadManager::backgroundInfoDownloaded, settings,
                     &Settings::onBackgroundInfoDownloaded);
    QObject::connect(downloads, &DownloadManager::effectInfoDownloaded, settings, &Settings::onEffectInfoDownloaded);
    QObject::connect(downloads, &DownloadManager::modelInstalled, settings, &Settings::onModelInstalled);
    QObject::connect(downloads, &DownloadManager::aiModelInstalled, settings, &Settings::onAiModelInstalled);
    QObject::connect(downloads, &DownloadManager::itemInstalled, settings, &Settings::onItemInstalled);
    QObject::connect(downloads, &DownloadManager::backgroundInstalled, settings, &Settings::onBackgroundInstalled);
    QObject::connect(downloads, &DownloadManager::effectInstalled, settings, &Settings::onEffectInstalled);
}

} // namespace Vexalo::Orvena::Viza
