#include "online/model_uploader/SplitDownloader.h"

#include <stdexcept>

#include <QDebug>
#include <QNetworkAccessManager>
#include <QTimer>

#include "online/model_uploader/FileApiManager.h"

namespace Vexalo::Orvena::ModelUploader {

SplitDownloader::SplitDownloader(QNetworkAccessManager* network, FileApiManager* files, QObject* parent)
    : QObject(parent),
      network(network),
      files(files)
{}

SplitDownloader::~SplitDownloader() = default;

bool SplitDownloader::download(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        throw std::invalid_argument("Empty URLs!");
    for (const QUrl& url : urls) {
        if (!url.isValid()) {
            qWarning() << "Invalid URL!" << url;
            throw std::invalid_argument("Invalid URLs!");
        }
    }
    clear();
    // Nothing is fetched yet: the failure comes as a signal, as a failed transfer's would.
    downloading = true;
    QTimer::singleShot(0, this, [this] {
        downloading = false;
        emit downloadFailed();
    });
    return true;
}

bool SplitDownloader::isDownloading() const
{
    return downloading;
}

bool SplitDownloader::isDownloaded() const
{
    if (parts.isEmpty())
        return false;
    for (const QByteArray& part : parts) {
        if (part.isNull())
            return false;
    }
    return true;
}

QByteArray SplitDownloader::downloadedData() const
{
    if (!isDownloaded())
        return {};
    QByteArray joined;
    for (const QByteArray& part : parts)
        joined += part;
    return joined;
}

void SplitDownloader::clear()
{
    parts.clear();
}

} // namespace Vexalo::Orvena::ModelUploader
