#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;

namespace Vexalo::Orvena::ModelUploader {

class FileApiManager;

// Uploads one archive in parts to the file storage and keeps the parts' download links. Part
// transfers are not wired yet: an upload that passes its checks reports failure at once.
class SplitUploader : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype maxBytes = 100000000;

    SplitUploader(QNetworkAccessManager* network, FileApiManager* files, QObject* parent = nullptr);
    ~SplitUploader() override;

    // Throws std::logic_error "No Network API" / "No Network Manager" when those are gone and
    // std::invalid_argument "Folder Empty!" / "Invalid User No!"; false for data over maxBytes.
    bool upload(const QString& folder, int userNo, const QByteArray& data, const QString& fileName);
    // True from a started upload until it ends.
    bool isUploading() const;
    // True once it holds parts and every part has its download link.
    bool isUploaded() const;
    // Throws std::logic_error "Not Uploaded!!" unless isUploaded().
    QList<QUrl> downloadUrls() const;
    bool removeUploadedData();

signals:
    void uploaded(const QList<QUrl>& downloadUrls);
    void uploadFailed();

private:
    QPointer<QNetworkAccessManager> network;
    QPointer<FileApiManager> files;
    QList<QUrl> partUrls;
    bool uploading = false;
    int userNo = -1;
};

} // namespace Vexalo::Orvena::ModelUploader
