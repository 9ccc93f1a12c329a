#pragma once
#include <functional>
#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "core/settings/ContentCatalogue.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza {

class Settings;

// One official script of the catalogue: its name (also its file name), its text in Base64, the
// SHA-256 of that text in lower-case hexadecimal, its descriptions by language, the folder kind
// it is meant for ("app", "model", anything else for both), its version and its date.
struct ScriptInfo
{
    QString name;
    QString version;
    QString file;
    QMap<QString, QString> descriptions;
    QString hash;
    QString target;
    QDate date;
};

// Catalogues and downloads of official content. The catalogue is given to it (setCatalogue),
// and it tells the settings' content lists when to look again. It fetches packages over HTTP
// and reports each by its address; installing what it fetched is not part of this build.
class DownloadManager : public QObject, public ContentCatalogueSource
{
    Q_OBJECT
public:
    DownloadManager(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~DownloadManager() override;

    // The data folders official packages are installed into.
    static QString modelsDir();
    static QString itemsDir();
    static QString backgroundsDir();
    static QString effectsDir();

    std::optional<ContentCatalogue> info() const override;
    // "<base>/<kind's folder>/<file>"; empty while no catalogue is known.
    QUrl contentUrl(int kind, const QString& file) const override;
    // Models, AI models and items match by the base name of their file, also with the official
    // prefix in front; the other kinds by the whole file name.
    QUrl downloadUrl(int kind, const QString& name) const override;

    // Takes the catalogue as read from the base address and announces it, kind by kind.
    void setCatalogue(const QUrl& baseUrl, const ContentCatalogue& catalogue);
    // Takes the script catalogue and announces it.
    void setScriptCatalogue(const QList<ScriptInfo>& scripts);
    // The cached script catalogue; empty, with a warning, while none is known.
    QList<ScriptInfo> scriptInfos() const;

    // Fetches one package: downloadProgress while it comes, downloadFinished at the end (also
    // for an address that cannot be fetched). Nothing happens once the network is gone.
    void download(const QUrl& url);
    // Fetches the packages one after the other: batchProgress after each, batchFinished after
    // the last. False (nothing started) without a network, for an empty list, or while a batch
    // runs.
    bool downloadBatch(const QList<QUrl>& urls);

signals:
    void updateInfoChanged();
    void modelInfoDownloaded();
    void aiModelInfoDownloaded();
    void itemInfoDownloaded();
    void backgroundInfoDownloaded();
    void effectInfoDownloaded();
    void scriptInfoDownloaded();
    void modelInstalled(const QString& candidatePath, const QString& resultPath);
    void aiModelInstalled(const QString& candidatePath, const QString& resultPath);
    void itemInstalled(const QString& candidatePath, const QString& resultPath);
    void backgroundInstalled(const QString& srcUrl, const QString& resultPath);
    void effectInstalled(const QString& candidatePath, const QString& resultPath);
    void downloadProgress(const QUrl& url, qlonglong bytesReceived, qlonglong bytesTotal);
    void downloadFinished(const QUrl& url, bool success);
    void batchProgress(int completed, int total);
    void batchFinished(int succeeded, int failed);

private:
    void fetch(const QUrl& url, std::function<void(bool)> done);
    void fetchNextOfBatch();

    struct Batch
    {
        QList<QUrl> urls;
        int succeeded = 0;
        int failed = 0;
    };
    std::optional<Batch> batch;
    QPointer<QNetworkAccessManager> networkManager;
    QUrl base;
    std::optional<ContentCatalogue> catalogue;
    std::optional<QList<ScriptInfo>> scriptCatalogue;
};

// New catalogues and installed content make the settings' content lists look again.
void bindDownloadManager(Settings* settings, DownloadManager* downloads);

} // namespace Vexalo::Orvena::Viza
