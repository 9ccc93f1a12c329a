#include "online/content/DownloadManager.h"

#include <QDebug>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "core/settings/ContentEntries.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza {

namespace {

const char* kindFolder(int kind)
{
    switch (kind) {
    case 0: return "models";
    case 1: return "ai_models";
    case 2: return "items";
    case 3: return "backgrounds";
    case 4: return "effects";
    case 5: return "plugins";
    default: return nullptr;
    }
}

const QList<CatalogueEntry>* kindList(const ContentCatalogue& catalogue, int kind)
{
    switch (kind) {
    case 0: return &catalogue.models;
    case 1: return &catalogue.aiModels;
    case 2: return &catalogue.items;
    case 3: return &catalogue.backgrounds;
    case 4: return &catalogue.effects;
    default: return nullptr;
    }
}

} // namespace

DownloadManager::DownloadManager(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , networkManager(network)
{
}

DownloadManager::~DownloadManager() = default;

QString DownloadManager::modelsDir()
{
    return Viza::modelsDir();
}

QString DownloadManager::itemsDir()
{
    return Viza::itemsDir();
}

QString DownloadManager::backgroundsDir()
{
    return Viza::backgroundsDir();
}

QString DownloadManager::effectsDir()
{
    return Viza::effectsDir();
}

std::optional<ContentCatalogue> DownloadManager::info() const
{
    return catalogue;
}

QUrl DownloadManager::contentUrl(int kind, const QString& file) const
{
    const char* folder = kindFolder(kind);
    if (!catalogue || !folder)
        return {};
    QString root = base.toString();
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return QUrl(QStringLiteral("%1/%2/%3").arg(root, QLatin1String(folder), file));
}

QUrl DownloadManager::downloadUrl(int kind, const QString& name) const
{
    if (!catalogue)
        return {};
    if (const QList<CatalogueEntry>* list = kindList(*catalogue, kind)) {
        const bool byBaseName = kind <= 2;
        for (const CatalogueEntry& package : *list) {
            const QString key = byBaseName ? QFileInfo(package.file).baseName() : package.file;
            if (key == name || (byBaseName && officialPrefix + key == name))
                return contentUrl(kind, package.file);
        }
    }
    qWarning() << "Download url not found for kind:" << kind << "name:" << name;
    return {};
}

void DownloadManager::setScriptCatalogue(const QList<ScriptInfo>& scripts)
{
    scriptCatalogue = scripts;
    emit scriptInfoDownloaded();
}

QList<ScriptInfo> DownloadManager::scriptInfos() const
{
    if (!scriptCatalogue) {
        qWarning() << "Script info is empty";
        return {};
    }
    return *scriptCatalogue;
}

void DownloadManager::setCatalogue(const QUrl& baseUrl, const ContentCatalogue& read)
{
    base = baseUrl;
    catalogue = read;
    emit updateInfoChanged();
    emit modelInfoDownloaded();
    emit aiModelInfoDownloaded();
    emit itemInfoDownloaded();
    emit backgroundInfoDownloaded();
    emit effectInfoDownloaded();
}

void DownloadManager::download(const QUrl& url)
{
    fetch(url, nullptr);
}

void DownloadManager::fetch(const QUrl& url, std::function<void(bool)> done)
{
    QNetworkAccessManager* network = networkManager;
    if (!network)
        return;
    QNetworkReply* reply = network->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, url](qint64 received, qint64 total) { emit downloadProgress(url, received, total); });
    // Nothing installs the package yet, so its bytes are not kept.
    connect(reply, &QNetworkReply::readyRead, reply, [reply] { reply->skip(reply->bytesAvailable()); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, done = std::move(done)] {
        const bool success = reply->error() == QNetworkReply::NoError;
        if (!success)
            qWarning() << "[DownloadManager::download] Failed:" << url << reply->errorString();
        reply->deleteLater();
        emit downloadFinished(url, success);
        if (done)
            done(success);
    });
}

bool DownloadManager::downloadBatch(const QList<QUrl>& urls)
{
    if (!networkManager || urls.isEmpty())
        return false;
    if (batch) {
        qWarning() << "downloadBatch failed: batch already running";
        return false;
    }
    batch = Batch{urls};
    fetchNextOfBatch();
    return true;
}

void DownloadManager::fetchNextOfBatch()
{
    const int completed = batch->succeeded + batch->failed;
    if (completed == batch->urls.size() || !networkManager) {
        const Batch finished = *batch;
        // Over before it is announced, so the announcement may start the next batch.
        batch.reset();
        emit batchFinished(finished.succeeded, finished.failed + int(finished.urls.size()) - completed);
        return;
    }
    fetch(batch->urls.at(completed), [this](bool success) {
        if (!batch)
            return;
        ++(success ? batch->succeeded : batch->failed);
        emit batchProgress(batch->succeeded + batch->failed, int(batch->urls.size()));
        fetchNextOfBatch();
    });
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
