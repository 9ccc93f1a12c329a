#include "online/model_uploader/FileApiManager.h"

#include <stdexcept>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace Vexalo::Orvena::ModelUploader {

namespace {

const QString appIdentifier = QStringLiteral("qxlive");

QHttpPart formPart(const QString& name, const QByteArray& body)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(body);
    return part;
}

int statusOf(QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

void logNetworkError(QNetworkReply* reply)
{
    qWarning() << reply->errorString();
    qWarning() << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
    qDebug() << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
}

QJsonObject replyObject(const QByteArray& body)
{
    return QJsonDocument::fromJson(body).object();
}

QString stringMember(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

StorageService& storageService()
{
    static StorageService service;
    return service;
}

FileApiManager::FileApiManager(QObject* parent)
    : QObject(parent)
{
}

FileApiManager::~FileApiManager() = default;

QString FileApiManager::baseUrl() const
{
    const StorageService& service = storageService();
    return service.devEnv ? service.developmentUrl : service.productionUrl;
}

QUrl FileApiManager::storageUrl() const
{
    return QUrl(QStringLiteral("%1/storage").arg(baseUrl()), QUrl::TolerantMode);
}

bool FileApiManager::isValidObjectName(const QString& name)
{
    if (name.isEmpty() || !name.isValidUtf16())
        return false;
    if (name.toUtf8().size() > 1024)
        return false;
    if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        return false;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const char c : {'#', '[', ']', '*', '?'}) {
        if (name.contains(QLatin1Char(c)))
            return false;
    }
    return true;
}

bool FileApiManager::upload(QNetworkAccessManager* manager, const QString& folder, const QString& fileName,
                            const QByteArray& data)
{
    if (data.isEmpty()) {
        qWarning() << "File Empty!";
        return false;
    }
    if (data.size() > maxObjectBytes) {
        qWarning() << "Failed to upload! Too big file:" << data.size();
        return false;
    }
    return postObject(manager, folder, fileName, &data, nullptr);
}

bool FileApiManager::uploadFile(QNetworkAccessManager* manager, const QString& folder, const QString& fileName,
                                const QUrl& localFile)
{
    if (localFile.isEmpty() || !localFile.isLocalFile() || !QFileInfo::exists(localFile.toLocalFile())) {
        qWarning() << "Invalid URL!" << localFile;
        return false;
    }
    return postObject(manager, folder, fileName, nullptr, &localFile);
}

bool FileApiManager::postObject(QNetworkAccessManager* manager, const QString& folder, const QString& fileName,
                                const QByteArray* data, const QUrl* localFile)
{
    if (!isValidObjectName(folder)) {
        qWarning() << "Invalid Folder Name!" << folder;
        throw std::invalid_argument("Invalid Folder Name!");
    }
    if (!isValidObjectName(fileName)) {
        qWarning() << "Invalid Filename!" << fileName;
        throw std::invalid_argument("Invalid File Name!");
    }
    if (uploadCount > maxOutstandingUploads) {
        qWarning() << "Too many upload!" << uploadCount;
        return false;
    }
    if (!manager) {
        qWarning() << "Failed to upload! No network access manager";
        return false;
    }
    auto* body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    body->append(formPart(QStringLiteral("app"), appIdentifier.toUtf8()));
    body->append(formPart(QStringLiteral("folder"), folder.toUtf8()));
    body->append(formPart(QStringLiteral("file"), fileName.toUtf8()));
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(QStringLiteral("filebin"), fileName));
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    if (data) {
        filePart.setBody(*data);
    } else {
        auto* file = new QFile(localFile->toLocalFile(), body);
        if (file->size() > maxObjectBytes) {
            qWarning() << "Failed to upload! Too big file:" << file->size();
            delete body;
            return false;
        }
        if (!file->open(QIODevice::ReadOnly)) {
            qWarning() << "Failed to open file" << *localFile;
            delete body;
            return false;
        }
        filePart.setBodyDevice(file);
    }
    body->append(filePart);
    body->append(formPart(QStringLiteral("key"), storageService().accessKey.toUtf8()));

    const QUrl url = storageUrl();
    QNetworkRequest request(url);
    ++uploadCount;
    qInfo() << "orvena API post data. counter:" << uploadCount;
    qDebug() << url << folder << fileName;
    QNetworkReply* reply = manager->post(request, body);
    body->setParent(reply);
    connect(reply, &QNetworkReply::uploadProgress, this,
            [](qint64 sent, qint64 total) { qDebug() << "upload progress" << sent << total; });
    connect(reply, &QNetworkReply::finished, this, [this, reply, folder, fileName] {
        --uploadCount;
        qInfo() << "orvena API post data result. counter:" << uploadCount;
        if (reply->error() != QNetworkReply::NoError) {
            logNetworkError(reply);
            emit uploadFailed(folder, fileName, statusOf(reply), reply->errorString());
        } else {
            const QByteArray bytes = reply->readAll();
            qDebug() << bytes;
            const QJsonObject object = replyObject(bytes);
            emit uploaded(folder, fileName, QUrl(stringMember(object, "URL"), QUrl::TolerantMode),
                          stringMember(object, "message"));
        }
        reply->deleteLater();
    });
    return true;
}

bool FileApiManager::remove(QNetworkAccessManager* manager, const QString& folder, const QString& fileName)
{
    if (!isValidObjectName(folder)) {
        qWarning() << "Invalid Folder Name!" << folder;
        return false;
    }
    if (!isValidObjectName(fileName)) {
        qWarning() << "Invalid Filename!" << fileName;
        return false;
    }
    if (removeCount > maxOutstandingRemoves) {
        qWarning() << "Too many remove!" << removeCount;
        return false;
    }
    if (!manager) {
        qWarning() << "Failed to remove! No network access manager";
        return false;
    }
    auto* body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    body->append(formPart(QStringLiteral("app"), appIdentifier.toUtf8()));
    body->append(formPart(QStringLiteral("folder"), folder.toUtf8()));
    body->append(formPart(QStringLiteral("file"), fileName.toUtf8()));
    body->append(formPart(QStringLiteral("key"), storageService().accessKey.toUtf8()));
    const QUrl url = storageUrl();
    QNetworkRequest request(url);
    ++removeCount;
    qInfo() << "orvena API delete data. counter:" << removeCount;
    qDebug() << url << folder << fileName;
    QNetworkReply* reply = manager->sendCustomRequest(request, "DELETE", body);
    body->setParent(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, folder, fileName] {
        --removeCount;
        qInfo() << "orvena API delete data result. counter:" << removeCount;
        if (reply->error() != QNetworkReply::NoError) {
            logNetworkError(reply);
            emit removeFailed(folder, fileName, statusOf(reply), reply->errorString());
        } else {
            const QByteArray bytes = reply->readAll();
            qDebug() << bytes;
            emit removed(folder, fileName, stringMember(replyObject(bytes), "message"));
        }
        reply->deleteLater();
    });
    return true;
}

bool FileApiManager::download(QNetworkAccessManager* manager, const QUrl& url)
{
    if (downloadCount > maxOutstandingDownloads) {
        qWarning() << "Too many download!" << downloadCount;
        return false;
    }
    if (!manager) {
        qWarning() << "Failed to download! No network access manager";
        return false;
    }
    ++downloadCount;
    qInfo() << "orvena API download data. counter:" << downloadCount;
    qDebug() << url;
    QNetworkReply* reply = manager->get(QNetworkRequest(url));
    // No stored object is larger: a reply that grows past it is cut off before it is all held.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxObjectBytes) {
            qWarning() << "Too large object!" << received;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        --downloadCount;
        qInfo() << "orvena API download data result. counter:" << downloadCount;
        if (reply->error() != QNetworkReply::NoError) {
            logNetworkError(reply);
            emit downloadFailed(url, statusOf(reply), reply->errorString());
        } else {
            emit downloaded(url, reply->readAll());
        }
        reply->deleteLater();
    });
    return true;
}

} // namespace Vexalo::Orvena::ModelUploader
