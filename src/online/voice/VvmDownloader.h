#pragma once
#include <memory>

#include <QObject>
#include <QString>

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza {

// Fetches the voice data (dictionary and voice models) as one zip archive into the application
// data folder's "voicevox", unpacks it on a pool thread and tells its state and progress.
class VvmDownloader : public QObject
{
    Q_OBJECT
public:
    enum class DownloadState { Idle = 0, Downloading = 1, Extracting = 2, Installed = 3, Error = 4 };
    Q_ENUM(DownloadState)

    VvmDownloader(QNetworkAccessManager* network, QObject* parent = nullptr);
    // Waits for a running extraction; a running download is aborted and its file removed.
    ~VvmDownloader() override;

    void startDownload();
    void cancelDownload();
    DownloadState downloadState() const;
    float downloadProgress() const;
    // Why the last download failed, in the user's words; empty unless the state is Error.
    QString downloadError() const;
    // The dictionary folder and every voice model file are there.
    static bool isModelInstalled();
    static bool isInstalled() { return isModelInstalled(); }

    // The storage host the archive comes from (scheme and authority); a setting of the
    // program ("services/voiceData").
    static QString dataHost();
    static void setDataHost(const QString& host);

signals:
    void downloadStateChanged();
    void downloadProgressChanged();
    void modelInstalledChanged();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
