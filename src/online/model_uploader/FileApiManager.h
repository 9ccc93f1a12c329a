#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;

namespace Vexalo::Orvena::ModelUploader {

// Where the file storage API lives, the key every upload and remove carries, and the
// process-wide switch to the development instance, which start-up clears. The settings (or a
// test) supply the key and may point the service elsewhere.
struct StorageService
{
    QString productionUrl = QStringLiteral("https://storage.orvena.app");
    QString developmentUrl = QStringLiteral("https://storage.dev.orvena.app");
    bool devEnv = false;
    QString accessKey;
    // Hosts besides the storage's own whose https links of stored objects are fetched.
    QStringList downloadHosts{QStringLiteral("storage.orvena.app")};
};
StorageService& storageService();

// The client of the file storage API: stores, removes and fetches single objects of at most
// 5,000,000 bytes. Results arrive only as signals.
class FileApiManager : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype maxObjectBytes = 5000000;
    static constexpr int maxOutstandingUploads = 20;
    static constexpr int maxOutstandingDownloads = 20;
    static constexpr int maxOutstandingRemoves = 200;

    explicit FileApiManager(QObject* parent = nullptr);
    ~FileApiManager() override;

    // Throw std::invalid_argument for a folder or file name that is no valid object name.
    bool upload(QNetworkAccessManager* manager, const QString& folder, const QString& fileName, const QByteArray& data);
    bool uploadFile(QNetworkAccessManager* manager, const QString& folder, const QString& fileName,
                    const QUrl& localFile);
    bool remove(QNetworkAccessManager* manager, const QString& folder, const QString& fileName);
    bool download(QNetworkAccessManager* manager, const QUrl& url);

    // Remove requests sent and not yet answered, by every user of this client.
    int outstandingRemoves() const { return removeCount; }
    // Upload requests sent and not yet answered, by every user of this client.
    int outstandingUploads() const { return uploadCount; }

    QString baseUrl() const;
    QUrl storageUrl() const;
    static bool isValidObjectName(const QString& name);

signals:
    void uploaded(QString folder, QString filename, QUrl url, QString message);
    void uploadProgress(QString folder, QString filename, QUrl url, qlonglong bytesSent, qlonglong bytesTotal);
    void uploadFailed(QString folder, QString filename, int status, QString msg);
    void downloaded(QUrl url, QByteArray bytes);
    void downloadFailed(QUrl url, int status, QString msg);
    void downloadProgress(QUrl url, qlonglong bytesSent, qlonglong bytesTotal);
    void removed(QString folder, QString filename, QString message);
    void removeFailed(QString folder, QString filename, int status, QString msg);

private:
    bool postObject(QNetworkAccessManager* manager, const QString& folder, const QString& fileName,
                    const QByteArray* data, const QUrl* localFile);

    int uploadCount = 0;
    int downloadCount = 0;
    int removeCount = 0;
};

} // namespace Vexalo::Orvena::ModelUploader
