#include "online/voice/VvmDownloader.h"

#include <cmath>
#include <exception>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "framework/loading/Archive.h"
#include "online/voice/Synthesizer.h"

namespace Vexalo::Orvena::Viza {

namespace {

constexpr const char* kArchivePath = "/orvena-docs/apps/orvena-viza/voicevox/voicevox_data.zip";
constexpr const char* kTemporaryName = "voicevox_data_download.zip";

QString& configuredHost()
{
    static QString host = QStringLiteral("https://storage.googleapis.com");
    return host;
}

QString voiceDataRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/voicevox");
}

} // namespace

struct VvmDownloader::Impl
{
    VvmDownloader* owner;
    QPointer<QNetworkAccessManager> network;
    QPointer<QNetworkReply> reply;
    QString temporaryPath = temporaryArchivePath();
    DownloadState state = isModelInstalled() ? DownloadState::Installed : DownloadState::Idle;
    float progress = 0;
    QFuture<bool> extraction;

    static QString temporaryArchivePath() { return voiceDataRoot() + QLatin1Char('/') + QLatin1String(kTemporaryName); }

    void setState(DownloadState value)
    {
        if (state == value)
            return;
        state = value;
        emit owner->downloadStateChanged();
    }

    void setProgress(float value)
    {
        if (progress == value)
            return;
        progress = value;
        emit owner->downloadProgressChanged();
    }

    void abortReply()
    {
        if (QNetworkReply* running = reply.data()) {
            // Dropping the connections first keeps the abort's own finished away from the
            // completion handler and releases the file the handlers hold.
            QObject::disconnect(running, nullptr, owner, nullptr);
            running->abort();
            running->deleteLater();
            reply = nullptr;
        }
        QFile::remove(temporaryPath);
    }

    void handleWriteFailure(QFile& file)
    {
        qWarning() << "[voice] 一時ファイルへの書き込みに失敗（ディスク空き容量不足等）:" << temporaryPath;
        file.close();
        abortReply();
        setState(DownloadState::Error);
    }

    // False after a short write, which has been handled.
    bool writeAvailable(QFile& file)
    {
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty() || file.write(chunk) == chunk.size())
            return true;
        handleWriteFailure(file);
        return false;
    }

    void onReplyFinished(const std::shared_ptr<QFile>& file)
    {
        if (!reply)
            return;
        if (!writeAvailable(*file))
            return;
        file->close();
        // A close that could not write what it held is a failed download too.
        const bool written = file->error() == QFileDevice::NoError;
        const QNetworkReply::NetworkError error = reply->error();
        const QString errorString = reply->errorString();
        reply->deleteLater();
        reply = nullptr;
        if (error != QNetworkReply::NoError || !written) {
            qWarning() << "[voice] データのダウンロードに失敗:" << (written ? errorString : file->errorString());
            QFile::remove(temporaryPath);
            setState(DownloadState::Error);
            return;
        }
        extractDownloadedData(temporaryPath);
    }

    static bool extractArchive(const QString& archivePath)
    {
        try {
            Framework::extractZipToFolder(archivePath, voiceDataRoot());
            return true;
        } catch (const std::exception& error) {
            qWarning().noquote() << "[voice] データの展開に失敗:" << error.what();
            return false;
        }
    }

    void extractDownloadedData(const QString& archivePath)
    {
        setState(DownloadState::Extracting);
        auto* watcher = new QFutureWatcher<bool>(owner);
        QObject::connect(watcher, &QFutureWatcher<bool>::finished, owner,
                         [this, watcher] { onExtractionFinished(watcher); });
        extraction =
            QtConcurrent::run(QThreadPool::globalInstance(), [archivePath] { return extractArchive(archivePath); });
        watcher->setFuture(extraction);
    }

    void onExtractionFinished(QFutureWatcher<bool>* watcher)
    {
        const bool ok = watcher->future().result();
        watcher->deleteLater();
        QFile::remove(temporaryPath);
        if (ok && isModelInstalled()) {
            setState(DownloadState::Installed);
            emit owner->modelInstalledChanged();
            return;
        }
        const QString root = voiceDataRoot();
        QDir(root + QStringLiteral("/dict")).removeRecursively();
        QDir(root + QStringLiteral("/models")).removeRecursively();
        setState(DownloadState::Error);
    }
};

VvmDownloader::VvmDownloader(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    setObjectName(QStringLiteral("VVM Downloader"));
    d->owner = this;
    d->network = network;
}

VvmDownloader::~VvmDownloader()
{
    if (d->extraction.isRunning())
        d->extraction.waitForFinished();
    d->abortReply();
}

bool VvmDownloader::isModelInstalled()
{
    const QString root = voiceDataRoot();
    if (!QDir(root + QStringLiteral("/dict")).exists())
        return false;
    const QDir models(root + QStringLiteral("/models/vvms"));
    if (!models.exists())
        return false;
    for (const QString& name : Voicevox::Synthesizer::requiredVvmFiles()) {
        if (!models.exists(name))
            return false;
    }
    return true;
}

void VvmDownloader::startDownload()
{
    if (isModelInstalled()) {
        d->setState(DownloadState::Installed);
        emit modelInstalledChanged();
        return;
    }
    if (d->state == DownloadState::Downloading || d->state == DownloadState::Extracting)
        return;
    QNetworkAccessManager* network = d->network.data();
    if (!network) {
        qWarning().noquote() << "[voice] QNetworkAccessManager が無いためダウンロードできません";
        d->setState(DownloadState::Error);
        return;
    }
    QDir().mkpath(voiceDataRoot());
    // Unbuffered: every chunk is on disk, or its failure known, before the next arrives.
    auto file = std::make_shared<QFile>(d->temporaryPath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        qWarning() << "[voice] 一時ファイルを開けません:" << d->temporaryPath;
        d->setState(DownloadState::Error);
        return;
    }
    d->setProgress(0);
    d->setState(DownloadState::Downloading);

    QNetworkRequest request(QUrl(dataHost() + QLatin1String(kArchivePath), QUrl::TolerantMode));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = network->get(request);
    d->reply = reply;
    Impl* impl = d.get();
    connect(reply, &QNetworkReply::readyRead, this, [impl, file] {
        if (impl->reply)
            impl->writeAvailable(*file);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [impl](qint64 received, qint64 total) {
        impl->setProgress(total > 0 ? float(double(received) / double(total)) : 0.0f);
    });
    connect(reply, &QNetworkReply::finished, this, [impl, file] { impl->onReplyFinished(file); });
}

void VvmDownloader::cancelDownload()
{
    if (d->state != DownloadState::Downloading)
        return;
    d->abortReply();
    d->setProgress(0);
    d->setState(DownloadState::Idle);
}

VvmDownloader::DownloadState VvmDownloader::downloadState() const
{
    return d->state;
}

float VvmDownloader::downloadProgress() const
{
    return d->progress;
}

QString VvmDownloader::dataHost()
{
    return configuredHost();
}

void VvmDownloader::setDataHost(const QString& host)
{
    configuredHost() = host;
}

} // namespace Vexalo::Orvena::Viza
