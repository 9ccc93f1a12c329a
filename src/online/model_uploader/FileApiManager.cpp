#include "online/model_uploader/FileApiManager.h"

#include <stdexcept>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include "online/http/HttpRequest.h"

namespace Vexalo::Orvena::ModelUploader {

namespace {

// Uploads and removes carry the storage's access key: a redirect may not take it elsewhere.
Viza::Http::Request::Options keyed()
{
    Viza::Http::Request::Options options;
    options.sameOrigin = true;
    return options;
}

const QString appIdentifier = QStringLiteral("qxlive");

QHttpPart formPart(const QString& name, const QByteArray& body)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(body);
    return part;
}

// The name of why a request failed, for the log.
const char* failureName(Viza::Http::Failure failure)
{
    using Viza::Http::Failure;
    switch (failure) {
    case Failure::None:
        return "None";
    case Failure::NoNetwork:
        return "NoNetwork";
    case Failure::HostNotFound:
        return "HostNotFound";
    case Failure::Unreachable:
        return "Unreachable";
    case Failure::Status:
        return "Status";
    case Failure::TooLarge:
        return "TooLarge";
    case Failure::Deadline:
        return "Deadline";
    case Failure::Stalled:
        return "Stalled";
    case Failure::RedirectRefused:
        return "RedirectRefused";
    case Failure::TooManyRedirects:
        return "TooManyRedirects";
    case Failure::Network:
        return "Network";
    case Failure::Aborted:
        return "Aborted";
    }
    return "";
}

void logNetworkError(const Viza::Http::Request& request)
{
    qWarning() << request.errorString();
    qWarning() << failureName(request.failure());
    qDebug() << request.status();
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
    ++uploadCount;
    qInfo() << "orvena API post data. counter:" << uploadCount;
    qDebug() << url << folder << fileName;
    // The answer is a small JSON object; the body (and the file it streams) lives with the request.
    Viza::Http::Request* request = Viza::Http::Request::post(manager, QNetworkRequest(url), body, keyed(), this);
    connect(request, &Viza::Http::Request::uploadProgress, this,
            [](qint64 sent, qint64 total) { qDebug() << "upload progress" << sent << total; });
    connect(request, &Viza::Http::Request::finished, this, [this, request, folder, fileName] {
        --uploadCount;
        qInfo() << "orvena API post data result. counter:" << uploadCount;
        if (!request->succeeded()) {
            logNetworkError(*request);
            emit uploadFailed(folder, fileName, request->status(), request->errorString());
            return;
        }
        const QByteArray& bytes = request->body();
        qDebug().noquote() << Viza::Http::logText(bytes);
        const QJsonObject object = replyObject(bytes);
        emit uploaded(folder, fileName, QUrl(stringMember(object, "URL"), QUrl::TolerantMode),
                      stringMember(object, "message"));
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
    ++removeCount;
    qInfo() << "orvena API delete data. counter:" << removeCount;
    qDebug() << url << folder << fileName;
    Viza::Http::Request* request = Viza::Http::Request::send(manager, QNetworkRequest(url), "DELETE", body, keyed(), this);
    connect(request, &Viza::Http::Request::finished, this, [this, request, folder, fileName] {
        --removeCount;
        qInfo() << "orvena API delete data result. counter:" << removeCount;
        if (!request->succeeded()) {
            logNetworkError(*request);
            emit removeFailed(folder, fileName, request->status(), request->errorString());
            return;
        }
        const QByteArray& bytes = request->body();
        qDebug().noquote() << Viza::Http::logText(bytes);
        emit removed(folder, fileName, stringMember(replyObject(bytes), "message"));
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
    // A stored object is a package no larger than the store keeps.
    Viza::Http::Request::Options options;
    options.kind = Viza::Http::Kind::Package;
    options.maxBytes = maxObjectBytes;
    Viza::Http::Request* request = Viza::Http::Request::get(manager, QNetworkRequest(url), options, this);
    connect(request, &Viza::Http::Request::finished, this, [this, request, url] {
        --downloadCount;
        qInfo() << "orvena API download data result. counter:" << downloadCount;
        if (!request->succeeded()) {
            logNetworkError(*request);
            emit downloadFailed(url, request->status(), request->errorString());
            return;
        }
        emit downloaded(url, request->takeBody());
    });
    return true;
}

} // namespace Vexalo::Orvena::ModelUploader
