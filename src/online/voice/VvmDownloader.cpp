#include "online/voice/VvmDownloader.h"

#include <cmath>
#include <exception>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "framework/loading/Archive.h"
#include "online/http/HttpRequest.h"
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
    QPointer<Http::Request> reply;
    QString temporaryPath = temporaryArchivePath();
    DownloadState state = isModelInstalled() ? DownloadState::Installed : DownloadState::Idle;
    float progress = 0;
    QString error;
    QFuture<QString> extraction;

    static QString temporaryArchivePath() { return voiceDataRoot() + QLatin1Char('/') + QLatin1String(kTemporaryName); }

    void setState(DownloadState value)
    {
        if (state == value)
            return;
        state = value;
        emit owner->downloadStateChanged();
    }

    // The download ends in Error with its reason for the screen.
    void fail(const QString& reason)
    {
        error = reason;
        setState(DownloadState::Error);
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
        if (Http::Request* running = reply.data()) {
            // Dropping the connections first keeps the abort's own finished away from the
            // completion handler and releases the file the handlers hold; the request deletes
            // itself once aborted.
            QObject::disconnect(running, nullptr, owner, nullptr);
            running->abort();
            reply = nullptr;
        }
        QFile::remove(temporaryPath);
    }

    void handleWriteFailure(QFile& file)
    {
        qWarning() << "[voice] 一時ファイルへの書き込みに失敗（ディスク空き容量不足等）:" << temporaryPath;
        file.close();
        abortReply();
        fail(QCoreApplication::translate("VvmDownloader", "ディスクに書き込めません。空き容量を確認してください"));
    }

    // A piece of the archive as it comes; after a short write it has been handled.
    void write(QFile& file, const QByteArray& chunk)
    {
        if (chunk.isEmpty() || file.write(chunk) == chunk.size())
            return;
        handleWriteFailure(file);
    }

    void onReplyFinished(const std::shared_ptr<QFile>& file)
    {
        if (!reply)
            return;
        file->close();
        // A close that could not write what it held is a failed download too.
        const bool written = file->error() == QFileDevice::NoError;
        const bool received = reply->succeeded();
        const QString errorString = reply->errorString();
        reply = nullptr;
        if (!received || !written) {
            const QString why = written ? errorString : file->errorString();
            qWarning() << "[voice] データのダウンロードに失敗:" << why;
            QFile::remove(temporaryPath);
            fail(QCoreApplication::translate("VvmDownloader", "通信に失敗しました: %1").arg(why));
            return;
        }
        extractDownloadedData(temporaryPath);
    }

    // Empty when unpacked, else why not, in the user's words; a pool thread.
    static QString extractArchive(const QString& archivePath)
    {
        try {
            Framework::extractZipToFolder(archivePath, voiceDataRoot());
            return {};
        } catch (const std::exception& error) {
            qWarning().noquote() << "[voice] データの展開に失敗:" << error.what();
            return QCoreApplication::translate("VvmDownloader", "ダウンロードしたファイルを展開できません: %1")
                .arg(QString::fromUtf8(error.what()));
        }
    }

    void extractDownloadedData(const QString& archivePath)
    {
        setState(DownloadState::Extracting);
        auto* watcher = new QFutureWatcher<QString>(owner);
        QObject::connect(watcher, &QFutureWatcher<QString>::finished, owner,
                         [this, watcher] { onExtractionFinished(watcher); });
        extraction =
            QtConcurrent::run(QThreadPool::globalInstance(), [archivePath] { return extractArchive(archivePath); });
        watcher->setFuture(extraction);
    }

    void onExtractionFinished(QFutureWatcher<QString>* watcher)
    {
        const QString failure = watcher->future().result();
        watcher->deleteLater();
        QFile::remove(temporaryPath);
        if (failure.isEmpty() && isModelInstalled()) {
            setState(DownloadState::Installed);
            emit owner->modelInstalledChanged();
            return;
        }
        const QString root = voiceDataRoot();
        QDir(root + QStringLiteral("/dict")).removeRecursively();
        QDir(root + QStringLiteral("/models")).removeRecursively();
        fail(failure.isEmpty()
                 ? QCoreApplication::translate("VvmDownloader", "ダウンロードしたファイルに音声データが揃っていません")
                 : failure);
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
        d->fail(QCoreApplication::translate("VvmDownloader", "ネットワークを利用できません"));
        return;
    }
    QDir().mkpath(voiceDataRoot());
    // Unbuffered: every chunk is on disk, or its failure known, before the next arrives.
    auto file = std::make_shared<QFile>(d->temporaryPath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        qWarning() << "[voice] 一時ファイルを開けません:" << d->temporaryPath;
        d->fail(QCoreApplication::translate("VvmDownloader", "一時ファイルを作成できません（%1）: %2")
                    .arg(file->errorString(), d->temporaryPath));
        return;
    }
    d->error.clear();
    d->setProgress(0);
    d->setState(DownloadState::Downloading);

    // A package, written to the file as it comes rather than held.
    Http::Request::Options options;
    options.kind = Http::Kind::Package;
    options.keepBody = false;
    Http::Request* reply = Http::Request::get(
        network, QNetworkRequest(QUrl(dataHost() + QLatin1String(kArchivePath), QUrl::TolerantMode)), options, this);
    d->reply = reply;
    Impl* impl = d.get();
    connect(reply, &Http::Request::receivedData, this, [impl, file](const QByteArray& piece) {
        if (impl->reply)
            impl->write(*file, piece);
    });
    connect(reply, &Http::Request::downloadProgress, this, [impl](qint64 received, qint64 total) {
        impl->setProgress(total > 0 ? float(double(received) / double(total)) : 0.0f);
    });
    connect(reply, &Http::Request::finished, this, [impl, file] { impl->onReplyFinished(file); });
}

QString VvmDownloader::downloadError() const
{
    return d->state == DownloadState::Error ? d->error : QString();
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
