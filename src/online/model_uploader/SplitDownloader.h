#pragma once
#include <optional>

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QDebug;
class QNetworkAccessManager;

namespace Vexalo::Orvena::ModelUploader {

class FileApiManager;

// Fetches the parts of an archive that another user of a room stored, all at once, and joins
// them in link order once every part is in. The links come from that user, so only links of the
// storage are fetched.
class SplitDownloader : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxParts = 21;
    static constexpr qsizetype maxPartBytes = 5000000;

    SplitDownloader(QNetworkAccessManager* network, FileApiManager* files, QObject* parent = nullptr);
    ~SplitDownloader() override;

    // Throws std::invalid_argument "Empty URLs!" or "Invalid URLs!" (a link that is not the
    // storage's among them) and std::logic_error "No Network API" / "No Network Manager"; more
    // than maxParts links fail the download. True when every part request was sent.
    bool download(const QList<QUrl>& urls);
    // The parts joined in link order once all have arrived, else empty.
    QByteArray downloadedData() const;
    bool isDownloaded() const;
    bool isDownloading() const;
    // Drops the parts held; the downloader stays usable.
    void clear();
    // A link the storage could have handed out for an object: https on the storage's host or
    // one of its download hosts, plain http only while the storage itself is on loopback, and
    // always below the path of its endpoint (FileApiManager::storageUrl).
    static bool isStorageUrl(const QUrl& url, const QUrl& storageEndpoint);
    // The same scheme, host and port as `prefix`, no user part, and a path below the prefix's
    // path that names something: read decoded, so that no "..", no "%2e%2e" and no encoded
    // slash climbs out of it.
    static bool isBelowPrefix(const QUrl& url, const QUrl& prefix);

    friend QDebug operator<<(QDebug debug, const SplitDownloader& downloader);

signals:
    // The parts that have arrived so far in the current download (1, 2, ...).
    void downloadProgressed(qlonglong parts);
    void downloaded(const QByteArray& bytes);
    void downloadFailed();

private:
    void partArrived(int generation, int index, const QByteArray& bytes);
    void partFailed(int generation);
    void fail();

    QPointer<QNetworkAccessManager> network;
    QPointer<FileApiManager> files;
    QList<std::optional<QByteArray>> parts;
    bool failed = false;
    bool downloading = false;
    qlonglong arrived = 0;
    // Numbers each download, so that late replies of an earlier one are ignored.
    int generation = 0;
    QList<QMetaObject::Connection> handlers;
};

} // namespace Vexalo::Orvena::ModelUploader
