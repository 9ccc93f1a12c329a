#include "online/model_uploader/SplitUploader.h"

#include <stdexcept>

#include <QDebug>
#include <QNetworkAccessManager>
#include <QTimer>

#include "online/model_uploader/FileApiManager.h"

namespace Vexalo::Orvena::ModelUploader {

SplitUploader::SplitUploader(QNetworkAccessManager* network, FileApiManager* files, QObject* parent)
    : QObject(parent),
      network(network),
      files(files)
{}

SplitUploader::~SplitUploader() = default;

bool SplitUploader::upload(const QString& folder, int user, const QByteArray& data, const QString&)
{
    if (!files)
        throw std::logic_error("No Network API");
    if (!network)
        throw std::logic_error("No Network Manager");
    if (folder.isEmpty())
        throw std::invalid_argument("Folder Empty!");
    if (user < 0) {
        qWarning().noquote() << "Invalid User No!" << user;
        throw std::invalid_argument("Invalid User No!");
    }
    if (data.size() > maxBytes) {
        qWarning().noquote() << "Too Large File!" << data.size();
        return false;
    }
    userNo = user;
    // Nothing is sent yet: the failure comes as a signal, as a failed transfer's would.
    uploading = true;
    QTimer::singleShot(0, this, [this] {
        uploading = false;
        emit uploadFailed();
    });
    return true;
}

bool SplitUploader::isUploading() const
{
    return uploading;
}

bool SplitUploader::isUploaded() const
{
    if (partUrls.isEmpty())
        return false;
    for (const QUrl& url : partUrls) {
        if (url.isEmpty())
            return false;
    }
    return true;
}

QList<QUrl> SplitUploader::downloadUrls() const
{
    if (!isUploaded())
        throw std::logic_error("Not Uploaded!!");
    return partUrls;
}

bool SplitUploader::removeUploadedData()
{
    if (!isUploaded()) {
        qDebug().noquote() << "No Upload !";
        return false;
    }
    if (userNo < 0) {
        qWarning().noquote() << "Invalid User No!";
        return false;
    }
    if (!network)
        throw std::logic_error("No Network Manager");
    if (!files)
        throw std::logic_error("No Network API");
    qDebug().noquote() << "remove upload data";
    partUrls.clear();
    return true;
}

} // namespace Vexalo::Orvena::ModelUploader
