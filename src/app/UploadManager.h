#pragma once
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;

namespace Vexalo::Orvena::ModelUploader {
class FileApiManager;
}

namespace Vexalo::Orvena::Viza {

// Uploads of log archives and crash reports. This build sends nothing.
class UploadManager : public QObject
{
    Q_OBJECT
public:
    UploadManager(QNetworkAccessManager* network, ModelUploader::FileApiManager* files, QObject* third,
                  QObject* parent = nullptr);
    ~UploadManager() override;

private:
    QPointer<QNetworkAccessManager> networkManager;
    QPointer<QObject> fileApi;
};

} // namespace Vexalo::Orvena::Viza
