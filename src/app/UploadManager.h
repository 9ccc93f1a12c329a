#pragma once
#include <memory>

#include <QByteArray>
#include <QObject>

class QNetworkAccessManager;

namespace Vexalo::Orvena::ModelUploader {
class FileApiManager;
}

namespace Vexalo::Orvena::Viza {

// Names one accepted log upload; -1 when the data was refused.
using UploadId = qint32;

// Sends an archive of the program's logs to the file storage service, named after the time,
// the version, the system and the signed-in user.
class UploadManager : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype maxLogBytes = 3145728;

    // The account manager is any object with a "userId" property (the shell's account
    // manager); this library never needs its type.
    UploadManager(QNetworkAccessManager* network, ModelUploader::FileApiManager* files, QObject* accountManager,
                  QObject* parent = nullptr);
    ~UploadManager() override;

    void setAccountManager(QObject* accountManager);
    UploadId uploadLog(const QByteArray& data);

    // The parts of the archive's name.
    static QString versionField(const QString& version);
    static QString systemField(const QString& productType, const QString& productVersion);

signals:
    void uploaded(Vexalo::Orvena::Viza::UploadId id);
    void uploadFailed(Vexalo::Orvena::Viza::UploadId id);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
