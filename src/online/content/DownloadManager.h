#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include "core/settings/OfficialContentInfo.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza {

namespace Http {
class Request;
}

class Settings;
struct DownloadManagerProbe;

// The program's one client of the official content server: it fetches the catalogue at
// start-up (version.json, then the lists whose version grew), keeps it in update.json between
// runs, downloads packages singly or in batches and installs each under the data folder with
// the official prefix. Everything runs on the GUI thread.
class DownloadManager : public QObject, public ContentCatalogueSource
{
    Q_OBJECT
public:
    DownloadManager(QNetworkAccessManager* network, QObject* parent = nullptr);
    // Writes the current catalogue to update.json.
    ~DownloadManager() override;

    // Where the catalogue lies (the "services/content" setting; https by default).
    static QString catalogueBaseUrl();
    static void setCatalogueBaseUrl(const QString& url);
    // A catalogue list is asked as a text and a package as one (Http::Kind::Text, ::Package),
    // whose bounds hold for every transfer: a server sending without end or a byte at a time is
    // cut off. Beside them, a request that receives nothing for this long fails (the setting
    // "contentTransferTimeoutMs"); zero keeps the kinds' own.
    static void setTransferTimeout(std::chrono::milliseconds timeout);
    // How an installed plug-in's folder is shown to the user; tests install their own. Returns
    // the opener it replaces; an empty one puts the desktop's back.
    using FolderOpener = std::function<bool(const QUrl&)>;
    static FolderOpener setFolderOpener(FolderOpener opener);
    // Shows a local folder through the installed opener, or the desktop's.
    static bool showFolder(const QUrl& folder);

    void requestVersionInfo();
    // False once the network access manager is gone; the outcome comes as downloadFinished.
    bool download(const QUrl& url);
    bool downloadBatch(const QList<QUrl>& urls);
    bool isBatchRunning() const;

    std::optional<OfficialContentInfo> info() const override;
    QUrl contentUrl(int kind, const QString& name) const override;
    QUrl downloadUrl(int kind, const QString& name) const override;
    QList<OfficialPluginInfo> pluginInfos() const;
    QList<OfficialScriptInfo> scriptInfos() const;
    void saveUpdateInfo();

    // Adopts a catalogue as if version.json and every list had just arrived (tests and tools
    // that have a catalogue at hand).
    void setCatalogue(const QUrl& baseUrl, const OfficialContentInfo& catalogue);

    static QString modelsDir();
    static QString aiModelsDir();
    static QString itemsDir();
    static QString backgroundsDir();
    static QString effectsDir();
    static QString pluginsDir();
    static QString contentDir(int kind);
    static QString kindFolderName(int kind);
    static QUrl infoUrl(const QString& fileName);

signals:
    void updateInfoChanged();
    void modelInfoDownloaded();
    void aiModelInfoDownloaded();
    void itemInfoDownloaded();
    void backgroundInfoDownloaded();
    void effectInfoDownloaded();
    void pluginInfoDownloaded();
    void scriptInfoDownloaded();
    void modelDownloaded(const QUrl& url, const QByteArray& data);
    void aiModelDownloaded(const QUrl& url, const QByteArray& data);
    void itemDownloaded(const QUrl& url, const QByteArray& data);
    void backgroundDownloaded(const QUrl& url, const QByteArray& data);
    void effectDownloaded(const QUrl& url, const QByteArray& data);
    void pluginDownloaded(const QUrl& url, const QByteArray& data);
    void modelInstalled(const QString& candidatePath, const QString& resultPath);
    void aiModelInstalled(const QString& candidatePath, const QString& resultPath);
    void itemInstalled(const QString& candidatePath, const QString& resultPath);
    void backgroundInstalled(const QString& srcUrl, const QString& resultPath);
    void effectInstalled(const QString& candidatePath, const QString& resultPath);
    void pluginInstalled(const QString& candidatePath, const QString& resultPath);
    void batchProgress(int completed, int total);
    void batchFinished(int succeeded, int failed);
    void downloadProgress(const QUrl& url, qlonglong bytesReceived, qlonglong bytesTotal);
    void downloadFinished(const QUrl& url, bool success);

private:
    friend struct DownloadManagerProbe;
    struct Impl;

    // A catalogue text is bounded as a text, anything else as a package. Null without a network.
    Http::Request* startRequest(const QUrl& url, bool catalogueText = false);
    void requestInfo(const QString& fileName);
    void onReplyFinished(Http::Request* request, const QUrl& url);
    bool handleDownloaded(const QUrl& url, const QByteArray& data);
    bool installDownloaded(const QUrl& url, const QByteArray& data);
    bool readVersionInfo(const QByteArray& data);
    bool readModelInfo(const QByteArray& data, const QString& fileName);
    bool readAiModelInfo(const QByteArray& data, const QString& fileName);
    bool readItemInfo(const QByteArray& data, const QString& fileName);
    bool readBackgroundInfo(const QByteArray& data, const QString& fileName);
    bool readEffectInfo(const QByteArray& data, const QString& fileName);
    bool readPluginInfo(const QByteArray& data, const QString& fileName);
    bool readScriptInfo(const QByteArray& data);
    bool readKindInfo(CatalogueList list, const QByteArray& data, const QString& fileName);
    void loadUpdateInfo();
    void clearNewVersion(ContentKind kind, const QString& file);
    bool installModel(const QUrl& url, const QByteArray& data, bool aiModel);
    bool installItem(const QUrl& url, const QByteArray& data);
    bool installBackground(const QUrl& url, const QByteArray& data);
    bool installEffect(const QUrl& url, const QByteArray& data);
    bool installPlugin(const QUrl& url, const QByteArray& data);
    bool installArchive(ContentKind kind, const QUrl& url, const QByteArray& data, const QString& ending);
    bool extractOfficialArchive(const QByteArray& data, const QString& folder);
    // Marks the earlier copy an archive package replaces; it goes once the new one is written.
    void removeOldFormatDir(const QString& folder, const QString& fileName);
    // The earlier copy a background package replaces (empty: none).
    QString removeOldFormatFile(const QString& folder, const QString& fileName);
    void pumpBatch();

    std::unique_ptr<Impl> d;
};

// New catalogues and installed content make the settings' content lists look again.
void bindDownloadManager(Settings* settings, DownloadManager* downloads);

} // namespace Vexalo::Orvena::Viza
