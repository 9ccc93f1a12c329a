#pragma once
#include <optional>

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

class QDebug;
class QNetworkAccessManager;

namespace Vexalo::Orvena::ModelUploader {

class FileApiManager;

// Puts one archive into the file storage in equal parts (the storage takes objects of at most
// 5,000,000 bytes) so that the other users of a room can fetch it, and reports the parts' links
// in part order. Its parts are deleted from the storage again when it goes.
class SplitUploader : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype maxBytes = 100000000;

    SplitUploader(QNetworkAccessManager* network, FileApiManager* files, QObject* parent = nullptr);
    ~SplitUploader() override;

    // Throws std::logic_error "No Network API" / "No Network Manager" when those are gone and
    // std::invalid_argument "Folder Empty!" / "Invalid User No!"; false for data over maxBytes
    // or a part the storage client refuses. True when every part request was sent.
    bool upload(const QString& folder, int userNo, const QByteArray& data, const QString& baseName);
    // Throws std::logic_error "Not Uploaded!!" unless isUploaded().
    QList<QUrl> downloadUrls() const;
    // It holds parts and every part has its download link.
    bool isUploaded() const;
    // An upload has been sent; never cleared.
    bool isUploadStarted() const;
    // From a started upload until every part has its link or the first part failed.
    bool isUploading() const;
    // "<base name>_<user number>_<index>".
    QString partName(int index) const;
    // Asks the storage to delete every part that has a link and forgets the parts.
    bool removeUploadedData();
    // removeUploadedData, then waits up to `timeoutMs` for the storage's removes to be answered.
    bool removeUploadedDataAndWait(qint64 timeoutMs);

    friend QDebug operator<<(QDebug debug, const SplitUploader& uploader);

signals:
    void uploaded(const QList<QUrl>& downloadUrls);
    void uploadFailed();

private:
    void partUploaded(int generation, int index, const QString& folder, const QString& file, const QUrl& url);
    void partFailed(int generation, int index, const QString& folder, const QString& file);
    bool removePart(int index);

    QPointer<QNetworkAccessManager> network;
    QPointer<FileApiManager> files;
    int userNo = -1;
    QString folder;
    QString baseName;
    QList<std::optional<QUrl>> parts;
    bool failed = false;
    bool started = false;
    bool uploading = false;
    // Numbers each upload, so that replies of an earlier one never land in a later part list.
    int generation = 0;
    QList<QMetaObject::Connection> handlers;
    // The removal came while parts were on their way; those go as they arrive.
    bool removalAsked = false;
    // Part names asked to be removed and not yet answered.
    QSet<QString> removing;
    bool removalWatched = false;
};

} // namespace Vexalo::Orvena::ModelUploader
