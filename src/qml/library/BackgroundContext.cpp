#include "qml/library/BackgroundContext.h"

#include <cmath>
#include <exception>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

#include "core/VizaCore.h"
#include "core/settings/Settings.h"
#include "online/content/DownloadManager.h"
#include "qml/library/BackgroundList.h"
#include "qml/library/DownloadBatch.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

void showError(const QString& text)
{
    QtEx::showMessageBox({QMessageBox::Warning, QStringLiteral("Error"), text, QMessageBox::Ok});
}

Settings* settingsOf(VizaCore* core)
{
    return core ? core->settings() : nullptr;
}

} // namespace

BackgroundContext::BackgroundContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
    , m_list(new BackgroundList(core, this))
{
    setObjectName(QStringLiteral("Background"));
    if (Settings* settings = settingsOf(core)) {
        connect(settings, &Settings::backgroundRegistered, this, [this] { m_list->reset(); });
        connect(settings, &Settings::backgroundUnregistered, this, [this] { m_list->reset(); });
        connect(settings, &Settings::hasNewImageBackgroundChanged, this, &BackgroundContext::hasNewBackgroundChanged);
    }
    if (DownloadManager* downloads = core ? core->downloadManager() : nullptr) {
        connect(downloads, &DownloadManager::downloadProgress, this,
                [this](const QUrl& url, qlonglong received, qlonglong total) {
                    if (const int index = indexOfBackgroundUrl(url); index >= 0)
                        emit downloadProgress(index, received, total);
                });
        connect(downloads, &DownloadManager::downloadFinished, this, [this](const QUrl& url, bool success) {
            if (const int index = indexOfBackgroundUrl(url); index >= 0)
                emit downloadFinished(index, success);
        });
    }
}

BackgroundContext::~BackgroundContext() = default;

VizaCore* BackgroundContext::liveCore() const
{
    return core;
}

QAbstractListModel* BackgroundContext::list() const
{
    return m_list;
}

QUrl BackgroundContext::defaultBackground() const
{
    const QString folder = DownloadManager::backgroundsDir();
    const QString official = folder + QStringLiteral("/orvena_official_01_purple.png");
    return QUrl::fromLocalFile(QFileInfo::exists(official) ? official : folder + QStringLiteral("/01_purple.png"));
}

void BackgroundContext::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void BackgroundContext::setProgress(float progress)
{
    // NaN differs from everything, itself included.
    if (m_progress == progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

bool BackgroundContext::hasNewBackground() const
{
    Settings* settings = settingsOf(core);
    return settings && settings->hasNewImageBackground();
}

void BackgroundContext::setHasNewBackground(bool on)
{
    if (Settings* settings = settingsOf(core))
        settings->setHasNewImageBackground(on);
    emit hasNewBackgroundChanged();
}

int BackgroundContext::indexOfBackgroundUrl(const QUrl& url) const
{
    Settings* settings = settingsOf(core);
    if (!settings)
        return -1;
    for (int row = 0; row < settings->backgroundSize(); ++row) {
        if (settings->backgroundFileUrl(row) == url)
            return row;
    }
    return -1;
}

QString BackgroundContext::pickFile(const QString& caption, const QString& filter, const QString& kind)
{
    Settings* settings = settingsOf(core);
    if (!settings)
        return {};
    QString folder = settings->lastOpenedDir();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString path = QtEx::openFileName(caption, folder, filter);
    if (path.isEmpty())
        return {};
    settings->setLastOpenedDir(path);
    // The filters only preselect: what is picked is judged by its name and content.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(path);
    const bool video = kind == u"video";
    if (!mime.isValid()) {
        qWarning() << "Invalid MIME type:" << path;
        showError(video ? tr("不明な動画ファイル形式です") : tr("不明な画像ファイル形式です"));
        return {};
    }
    if (!mime.name().startsWith(kind + u'/')) {
        qWarning() << (video ? "MIME type is not video:" : "MIME type is not image:") << mime.name() << path;
        showError(video ? tr("動画ファイルではありません") : tr("画像ファイルではありません"));
        return {};
    }
    return path;
}

void BackgroundContext::registerFile(const QString& path)
{
    Settings* settings = settingsOf(core);
    if (!settings)
        return;
    try {
        settings->registerBackground(path);
    } catch (const std::exception& e) {
        qWarning() << "[registerBackground]" << path;
        qCritical() << e.what();
        showError(QStringLiteral("[E001]Failed to register item. %1").arg(QString::fromUtf8(e.what())));
    }
}

void BackgroundContext::registerBackground()
{
    const QString path = pickFile(QStringLiteral("Open Image file"), QStringLiteral("Image Files (*.png *.jpg);;All (*)"),
                                  QStringLiteral("image"));
    if (!path.isEmpty())
        registerFile(path);
}

void BackgroundContext::registerVideo()
{
    const QString path = pickFile(QStringLiteral("Open Video file"), QStringLiteral("Video Files (*.mp4);;All (*)"),
                                  QStringLiteral("video"));
    if (path.isEmpty())
        return;
    // Large videos are copied only once the user has confirmed.
    constexpr qint64 confirmFrom = qint64(100) << 20;
    if (QFileInfo(path).size() >= confirmFrom) {
        emit sizeCheckRequired(path);
        return;
    }
    registerVideo(path);
}

void BackgroundContext::registerVideo(const QString& path)
{
    registerFile(path);
}

void BackgroundContext::unregisterBackground(const QString& urlString)
{
    Settings* settings = settingsOf(core);
    if (!settings)
        return;
    const QUrl url(urlString, QUrl::TolerantMode);
    // The content library deletes only a file directly inside the backgrounds folder.
    const QString path = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : urlString;
    try {
        settings->unregisterBackground(path);
    } catch (const std::exception& e) {
        qWarning() << "[unregisterBackground]" << urlString;
        qCritical() << e.what();
        showError(tr("[E101] アイテムの削除に失敗しました。 %1").arg(QString::fromUtf8(e.what())));
    }
}

void BackgroundContext::startDownload(int index, bool clearsNewMark)
{
    Settings* settings = settingsOf(core);
    DownloadManager* downloads = core ? core->downloadManager() : nullptr;
    if (!settings || !downloads || index < 0 || index >= settings->backgroundSize())
        return;
    const QUrl url = settings->backgroundFileUrl(index);
    try {
        downloads->download(url);
    } catch (const std::exception& e) {
        qWarning() << "[downloadBackground]" << url << index;
        qCritical() << e.what();
        showError(tr("[E400] 背景のダウンロードに失敗しました。 %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    if (clearsNewMark)
        setHasNewBackground(false);
}

void BackgroundContext::downloadBackground(int index)
{
    startDownload(index, true);
}

void BackgroundContext::updateBackground(int index)
{
    startDownload(index, false);
}

void BackgroundContext::downloadAllBackgrounds()
{
    Settings* settings = settingsOf(core);
    DownloadManager* downloads = core ? core->downloadManager() : nullptr;
    if (m_busy || !settings || !downloads)
        return;
    QList<QUrl> urls;
    for (int row = 0; row < settings->backgroundSize(); ++row) {
        if (!settings->backgroundLocal(row))
            urls.append(settings->backgroundFileUrl(row));
    }
    if (urls.isEmpty())
        return;
    const auto progress = [this](float share) { setProgress(share); };
    const auto finished = [this] {
        setBusy(false);
        setProgress(0);
    };
    if (!startDownloadBatch(downloads, this, urls, progress, finished)) {
        qWarning() << "Failed to start background download batch";
        return;
    }
    setBusy(true);
    setHasNewBackground(false);
    setProgress(0);
}

} // namespace Vexalo::Orvena::Viza::Qml
