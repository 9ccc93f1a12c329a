#include "online/model_uploader/SplitUploader.h"

#include <cmath>
#include <stdexcept>

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include "app/logging/LoggingCategories.h"
#include "online/model_uploader/FileApiManager.h"

namespace Vexalo::Orvena::ModelUploader {

using Viza::lcApiUploader;

SplitUploader::SplitUploader(QNetworkAccessManager* network, FileApiManager* files, QObject* parent)
    : QObject(parent),
      network(network),
      files(files)
{}

SplitUploader::~SplitUploader()
{
    for (const QMetaObject::Connection& handler : std::as_const(handlers))
        QObject::disconnect(handler);
    if (parts.isEmpty())
        return;
    qCDebug(lcApiUploader) << "Remove uploaded items";
    for (const std::optional<QUrl>& url : std::as_const(parts)) {
        if (url)
            qCDebug(lcApiUploader) << *url;
    }
    // The storage client or the network may already be gone at the program's end: the parts
    // then stay in the storage, which is no reason to end the program.
    QStringList names;
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i])
            names << folder + QLatin1Char('/') + partName(i);
    }
    try {
        removeUploadedDataAndWait(3000);
    } catch (const std::exception& error) {
        qCWarning(lcApiUploader).noquote() << "[SplitUploader] parts not removed:" << error.what()
                                           << names.join(QLatin1String(", "));
    }
}

bool SplitUploader::upload(const QString& toFolder, int user, const QByteArray& data, const QString& name)
{
    FileApiManager* api = files;
    if (!api)
        throw std::logic_error("No Network API");
    if (!network)
        throw std::logic_error("No Network Manager");
    if (toFolder.isEmpty())
        throw std::invalid_argument("Folder Empty!");
    if (user < 0) {
        qCWarning(lcApiUploader) << "Invalid User No!" << user;
        throw std::invalid_argument("Invalid User No!");
    }
    if (data.size() > maxBytes) {
        qCWarning(lcApiUploader) << "Too Large File!" << data.size();
        return false;
    }
    const int count = static_cast<int>(std::ceil(static_cast<float>(data.size()) / 5000000.0f) + 1.0f);
    const qsizetype partSize = data.size() / count;
    qCDebug(lcApiUploader).noquote() << QStringLiteral("Upload split user:%1 div:%2").arg(user).arg(count);
    // The handlers of an earlier upload could only ignore what they see now.
    for (const QMetaObject::Connection& handler : std::as_const(handlers))
        QObject::disconnect(handler);
    handlers.clear();
    parts = QList<std::optional<QUrl>>(count);
    folder = toFolder;
    baseName = name;
    userNo = user;
    failed = false;
    removalAsked = false;
    const int current = ++generation;
    uploading = true;
    for (int i = 0; i < count; ++i) {
        const qsizetype length = i + 1 == count ? data.size() - partSize * i : partSize;
        const QByteArray bytes = data.mid(partSize * i, length);
        const QString file = partName(i);
        qCDebug(lcApiUploader) << "i" << i << "name" << file << "size" << bytes.size();
        if (!api->upload(network, folder, file, bytes)) {
            qCWarning(lcApiUploader) << "Failed to upload";
            uploading = false;
            return false;
        }
        handlers.append(connect(api, &FileApiManager::uploaded, this,
                                [this, current, i](const QString& f, const QString& n, const QUrl& url,
                                                   const QString&) { partUploaded(current, i, f, n, url); }));
        handlers.append(connect(api, &FileApiManager::uploadFailed, this,
                                [this, current, i](const QString& f, const QString& n, int, const QString&) {
                                    partFailed(current, i, f, n);
                                }));
    }
    started = true;
    return true;
}

void SplitUploader::partUploaded(int of, int index, const QString& f, const QString& file, const QUrl& url)
{
    qCDebug(lcApiUploader) << "uploaded" << f << file;
    if (of != generation || f != folder || file != partName(index))
        return;
    // The parts were removed while this one was on its way: it follows them.
    if (removalAsked) {
        removePart(index);
        return;
    }
    if (index >= parts.size())
        return;
    qCDebug(lcApiUploader) << "userNo:" << userNo << " i:" << index;
    parts[index] = url;
    if (isUploaded()) {
        uploading = false;
        emit uploaded(downloadUrls());
    }
}

void SplitUploader::partFailed(int of, int index, const QString& f, const QString& file)
{
    if (of != generation || f != folder || file != partName(index))
        return;
    // An upload given up is nobody's failure.
    if (removalAsked)
        return;
    uploading = false;
    if (failed)
        return;
    failed = true;
    emit uploadFailed();
}

QList<QUrl> SplitUploader::downloadUrls() const
{
    if (!isUploaded())
        throw std::logic_error("Not Uploaded!!");
    QList<QUrl> urls;
    urls.reserve(parts.size());
    for (const std::optional<QUrl>& url : parts)
        urls.append(*url);
    return urls;
}

bool SplitUploader::isUploaded() const
{
    if (parts.isEmpty())
        return false;
    for (const std::optional<QUrl>& url : parts) {
        if (!url)
            return false;
    }
    return true;
}

bool SplitUploader::isUploadStarted() const
{
    return started;
}

bool SplitUploader::isUploading() const
{
    return uploading;
}

QString SplitUploader::partName(int index) const
{
    return QStringLiteral("%1_%2_%3").arg(baseName).arg(userNo).arg(index);
}

bool SplitUploader::removeUploadedData()
{
    qCDebug(lcApiUploader) << "remove upload data";
    if (parts.isEmpty()) {
        qCDebug(lcApiUploader) << "No Upload !";
        return false;
    }
    if (userNo < 0) {
        qCWarning(lcApiUploader) << "Invalid User No!" << userNo;
        return false;
    }
    FileApiManager* api = files;
    if (!api)
        throw std::logic_error("No Network API");
    if (!network)
        throw std::logic_error("No Network Manager");
    bool result = true;
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i] && !removePart(i))
            result = false;
    }
    parts.clear();
    // Parts still on their way are removed as they arrive.
    removalAsked = uploading;
    uploading = false;
    return result;
}

bool SplitUploader::removePart(int index)
{
    FileApiManager* api = files;
    if (!api || !network)
        return false;
    const QString name = partName(index);
    if (!api->remove(network, folder, name)) {
        qCWarning(lcApiUploader) << "Failed to remove" << folder << name;
        return false;
    }
    if (!removalWatched) {
        // What the storage refuses to delete stays there: its name goes to the log.
        removalWatched = true;
        connect(api, &FileApiManager::removed, this, [this](const QString& f, const QString& n, const QString&) {
            if (f == folder)
                removing.remove(n);
        });
        connect(api, &FileApiManager::removeFailed, this,
                [this](const QString& f, const QString& n, int status, const QString& message) {
                    if (f != folder || !removing.remove(n))
                        return;
                    qCWarning(lcApiUploader).noquote() << QStringLiteral("[SplitUploader] part not removed: %1/%2 (%3 %4)")
                                                              .arg(f, n)
                                                              .arg(status)
                                                              .arg(message.left(200));
                });
    }
    removing.insert(name);
    return true;
}

bool SplitUploader::removeUploadedDataAndWait(qint64 timeoutMs)
{
    const bool result = removeUploadedData();
    QElapsedTimer clock;
    clock.start();
    do {
        const FileApiManager* api = files;
        if (!api || api->outstandingRemoves() == 0)
            return result;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } while (clock.elapsed() <= timeoutMs);
    qCWarning(lcApiUploader) << "Failed to delete API for timeout.";
    if (!removing.isEmpty()) {
        QStringList names(removing.begin(), removing.end());
        names.sort();
        qCWarning(lcApiUploader).noquote() << "[SplitUploader] parts not removed in time:" << folder
                                           << names.join(QLatin1String(", "));
    }
    return result;
}

QDebug operator<<(QDebug debug, const SplitUploader& uploader)
{
    const QDebugStateSaver saver(debug);
    debug.nospace() << "--- Model Uploader Info ---" << '\n';
    debug << "  dev env" << storageService().devEnv << '\n';
    debug << "  failed:" << uploader.failed << '\n';
    debug << "  user no:" << uploader.userNo << '\n';
    debug << "  folder:" << uploader.folder << '\n';
    for (const std::optional<QUrl>& url : uploader.parts) {
        if (url)
            debug << "    url:" << *url << '\n';
        else
            debug << "    url:none" << '\n';
    }
    debug << "--- --- ---" << '\n';
    return debug;
}

} // namespace Vexalo::Orvena::ModelUploader
