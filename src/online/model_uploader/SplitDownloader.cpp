#include "online/model_uploader/SplitDownloader.h"

#include <stdexcept>

#include <QDebug>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QRegularExpression>

#include "app/logging/LoggingCategories.h"
#include "online/model_uploader/FileApiManager.h"

namespace Vexalo::Orvena::ModelUploader {

using Viza::lcApiDownloader;

namespace {

bool isLoopbackHost(const QString& host)
{
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

SplitDownloader::SplitDownloader(QNetworkAccessManager* network, FileApiManager* files, QObject* parent)
    : QObject(parent),
      network(network),
      files(files)
{}

SplitDownloader::~SplitDownloader()
{
    for (const QMetaObject::Connection& handler : std::as_const(handlers))
        QObject::disconnect(handler);
}

bool SplitDownloader::isBelowPrefix(const QUrl& url, const QUrl& prefix)
{
    if (!url.isValid() || !prefix.isValid() || !url.userInfo().isEmpty() || url.host().isEmpty())
        return false;
    const auto defaultPort = [](const QUrl& u) { return u.scheme() == QLatin1String("https") ? 443 : 80; };
    if (url.scheme() != prefix.scheme() || url.host().toLower() != prefix.host().toLower() ||
        url.port(defaultPort(url)) != prefix.port(defaultPort(prefix)))
        return false;
    QString root = prefix.path(QUrl::FullyDecoded);
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(root) || path.size() == root.size())
        return false;
    // Servers differ in which separators they read and when they decode: any dot segment,
    // however it was written, could name something outside the prefix.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    for (const QString& segment : path.split(separators)) {
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}

bool SplitDownloader::isStorageUrl(const QUrl& url, const QUrl& storageEndpoint)
{
    if (!url.isValid() || !url.userInfo().isEmpty() || url.host().isEmpty())
        return false;
    const QString host = url.host().toLower();
    const QString baseHost = storageEndpoint.host().toLower();
    QUrl prefix = storageEndpoint;
    if (url.scheme() == QLatin1String("https")) {
        if (host != baseHost) {
            if (!storageService().downloadHosts.contains(host, Qt::CaseInsensitive))
                return false;
            prefix.setScheme(QStringLiteral("https"));
            prefix.setHost(host);
            prefix.setPort(-1);
        }
        return isBelowPrefix(url, prefix);
    }
    // Plain links only for a storage on this machine, as the tests run it.
    return url.scheme() == QLatin1String("http") && storageEndpoint.scheme() == QLatin1String("http") &&
           isLoopbackHost(baseHost) && isBelowPrefix(url, prefix);
}

bool SplitDownloader::download(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        throw std::invalid_argument("Empty URLs!");
    FileApiManager* api = files;
    const QUrl base = api ? api->storageUrl() : QUrl();
    for (const QUrl& url : urls) {
        if (!url.isValid() || (api && !isStorageUrl(url, base))) {
            qCWarning(lcApiDownloader) << "Invalid URL!" << url;
            throw std::invalid_argument("Invalid URLs!");
        }
    }
    if (!api)
        throw std::logic_error("No Network API");
    if (!network)
        throw std::logic_error("No Network Manager");
    qCDebug(lcApiDownloader) << "Download split ";
    for (const QMetaObject::Connection& handler : std::as_const(handlers))
        QObject::disconnect(handler);
    handlers.clear();
    const int current = ++generation;
    parts = QList<std::optional<QByteArray>>(urls.size());
    failed = false;
    downloading = true;
    arrived = 0;
    // No archive of the uploader's has more parts: a longer list is no archive of ours.
    if (urls.size() > maxParts) {
        qCWarning(lcApiDownloader) << "Too many parts!" << urls.size();
        fail();
        return false;
    }
    for (int i = 0; i < urls.size(); ++i) {
        const QUrl url = urls[i];
        if (!api->download(network, url)) {
            qCWarning(lcApiDownloader) << "Failed to download";
            // Parts already asked for are ignored from now on: the download is over.
            failed = true;
            downloading = false;
            ++generation;
            return false;
        }
        handlers.append(connect(api, &FileApiManager::downloaded, this,
                                [this, current, i, url](const QUrl& from, const QByteArray& bytes) {
                                    if (from == url)
                                        partArrived(current, i, bytes);
                                }));
        handlers.append(connect(api, &FileApiManager::downloadFailed, this,
                                [this, current, url](const QUrl& from, int, const QString&) {
                                    if (from == url)
                                        partFailed(current);
                                }));
    }
    return true;
}

void SplitDownloader::partArrived(int of, int index, const QByteArray& bytes)
{
    if (of != generation || index >= parts.size() || parts[index])
        return;
    if (bytes.size() > maxPartBytes) {
        qCWarning(lcApiDownloader) << "Too large part!" << bytes.size();
        partFailed(of);
        return;
    }
    parts[index] = bytes;
    emit downloadProgressed(++arrived);
    if (isDownloaded()) {
        downloading = false;
        emit downloaded(downloadedData());
    }
}

void SplitDownloader::partFailed(int of)
{
    if (of != generation || failed)
        return;
    fail();
}

void SplitDownloader::fail()
{
    failed = true;
    downloading = false;
    emit downloadFailed();
}

QByteArray SplitDownloader::downloadedData() const
{
    if (!isDownloaded())
        return {};
    QByteArray joined;
    qsizetype size = 0;
    for (const std::optional<QByteArray>& part : parts)
        size += part->size();
    joined.reserve(size);
    for (const std::optional<QByteArray>& part : parts)
        joined += *part;
    return joined;
}

bool SplitDownloader::isDownloaded() const
{
    if (parts.isEmpty())
        return false;
    for (const std::optional<QByteArray>& part : parts) {
        if (!part)
            return false;
    }
    return true;
}

bool SplitDownloader::isDownloading() const
{
    return downloading;
}

void SplitDownloader::clear()
{
    parts.clear();
}

QDebug operator<<(QDebug debug, const SplitDownloader& downloader)
{
    const QDebugStateSaver saver(debug);
    debug.nospace() << "--- Model Downloader Info ---" << '\n';
    debug << "  dev env" << storageService().devEnv << '\n';
    debug << "  failed:" << downloader.failed << '\n';
    for (const std::optional<QByteArray>& part : downloader.parts) {
        if (part)
            debug << "    bytes:" << part->size() << '\n';
        else
            debug << "    bytes:none" << '\n';
    }
    debug << "--- --- ---" << '\n';
    return debug;
}

} // namespace Vexalo::Orvena::ModelUploader
