#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;

namespace Vexalo::Orvena::ModelUploader {

class FileApiManager;

// Fetches the parts of one shared archive and joins them in order. Part transfers are not wired
// yet: a download that passes its checks reports failure at once.
class SplitDownloader : public QObject
{
    Q_OBJECT
public:
    SplitDownloader(QNetworkAccessManager* network, FileApiManager* files, QObject* parent = nullptr);
    ~SplitDownloader() override;

    // Throws std::invalid_argument "Empty URLs!" or "Invalid URLs!"; drops an earlier download.
    bool download(const QList<QUrl>& urls);
    bool isDownloading() const;
    bool isDownloaded() const;
    // The parts joined in order once all have arrived, else empty.
    QByteArray downloadedData() const;
    // Drops the parts held; the downloader stays usable.
    void clear();

signals:
    void downloadProgressed(qlonglong parts);
    void downloaded(const QByteArray& bytes);
    void downloadFailed();

private:
    QPointer<QNetworkAccessManager> network;
    QPointer<FileApiManager> files;
    QList<QByteArray> parts;
    bool downloading = false;
};

} // namespace Vexalo::Orvena::ModelUploader
