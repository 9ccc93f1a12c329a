#include "qml/library/RegisteredItemContext.h"

#include <exception>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "core/VizaCore.h"
#include "core/settings/NoSequenceImageDir.h"
#include "core/settings/Settings.h"
#include "online/content/DownloadManager.h"
#include "online/content/RegisteredItemList.h"
#include "qml/library/DownloadBatch.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

Settings* settingsOf(VizaCore* core)
{
    return core ? core->settings() : nullptr;
}

void showError(const QString& text)
{
    QtEx::showMessageBox({QMessageBox::Warning, QStringLiteral("Error"), text, QMessageBox::Ok});
}

// A failure of the content library that the user is told of: the argument and the reason go to
// the log, the reason also into the box.
void reportFailure(const QString& argument, const std::exception& e, const QString& text)
{
    qWarning() << argument;
    qCritical() << e.what();
    showError(text.arg(QString::fromUtf8(e.what())));
}

} // namespace

RegisteredItemContext::RegisteredItemContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , m_list(new RegisteredItemList(settingsOf(core), this))
    , core(core)
{
    setObjectName(QStringLiteral("RegisteredItemContext"));
    if (Settings* settings = settingsOf(core)) {
        connect(settings, &Settings::itemRegistered, this, &RegisteredItemContext::onItemRegistered);
        connect(settings, &Settings::itemUnregistered, this, &RegisteredItemContext::reload);
        connect(settings, &Settings::itemLoaded, this, &RegisteredItemContext::reload);
        connect(settings, &Settings::itemLoaded, this, &RegisteredItemContext::itemLoaded);
        connect(settings, &Settings::itemNameChanged, this, &RegisteredItemContext::reload);
        connect(settings, &Settings::itemFavoriteChanged, this, &RegisteredItemContext::reload);
        connect(settings, &Settings::hasNewVexaloItemChanged, this, &RegisteredItemContext::hasNewVexaloItemChanged);
        connect(settings, &Settings::hasNewAnimatedItemChanged, this,
                &RegisteredItemContext::hasNewAnimatedItemChanged);
        connect(settings, &Settings::hasNewStillItemChanged, this, &RegisteredItemContext::hasNewStillItemChanged);
        connect(settings, &Settings::languageChanged, this, &RegisteredItemContext::reload);
    }
    if (DownloadManager* downloads = core ? core->downloadManager() : nullptr) {
        // The settings take a new catalogue into their list first (they were connected at the
        // core's start); the rows it adds or drops reach the views only through a reset.
        connect(downloads, &DownloadManager::updateInfoChanged, this, &RegisteredItemContext::reload);
        connect(downloads, &DownloadManager::itemInfoDownloaded, this, &RegisteredItemContext::reload);
        connect(downloads, &DownloadManager::downloadProgress, this,
                [this](const QUrl& url, qlonglong received, qlonglong total) {
                    if (const int row = rowOfDownload(url); row >= 0)
                        emit downloadProgress(row, received, total);
                });
        connect(downloads, &DownloadManager::downloadFinished, this, [this](const QUrl& url, bool success) {
            if (const int row = rowOfDownload(url); row >= 0)
                emit downloadFinished(row, success);
        });
    }
}

RegisteredItemContext::~RegisteredItemContext() = default;

VizaCore* RegisteredItemContext::liveCore() const
{
    return core;
}

QAbstractListModel* RegisteredItemContext::list() const
{
    return m_list;
}

void RegisteredItemContext::reload()
{
    if (m_list)
        m_list->reload();
}

void RegisteredItemContext::setBusy(bool busy)
{
    m_busy = busy;
    emit busyChanged();
}

void RegisteredItemContext::setProgress(float progress)
{
    m_progress = progress;
    emit progressChanged();
}

bool RegisteredItemContext::hasNewVexaloItem() const
{
    Settings* settings = settingsOf(core);
    return settings && settings->hasNewVexaloItem();
}

void RegisteredItemContext::setHasNewVexaloItem(bool on)
{
    // The settings' own signal comes back through the relay of the constructor.
    if (Settings* settings = settingsOf(core))
        settings->setHasNewVexaloItem(on);
    else
        emit hasNewVexaloItemChanged();
}

bool RegisteredItemContext::hasNewAnimatedItem() const
{
    Settings* settings = settingsOf(core);
    return settings && settings->hasNewAnimatedItem();
}

void RegisteredItemContext::setHasNewAnimatedItem(bool on)
{
    if (Settings* settings = settingsOf(core))
        settings->setHasNewAnimatedItem(on);
    else
        emit hasNewAnimatedItemChanged();
}

bool RegisteredItemContext::hasNewStillItem() const
{
    Settings* settings = settingsOf(core);
    return settings && settings->hasNewStillItem();
}

void RegisteredItemContext::setHasNewStillItem(bool on)
{
    if (Settings* settings = settingsOf(core))
        settings->setHasNewStillItem(on);
    else
        emit hasNewStillItemChanged();
}

void RegisteredItemContext::onItemRegistered(const QString& srcPath, const QString& registeredPath, bool downloaded)
{
    Settings* settings = settingsOf(core);
    if (!settings)
        return;
    // What the user registers goes among the favourites; downloaded items do not.
    if (!downloaded) {
        const int index = settings->itemIndex(registeredPath);
        if (index < 0) {
            qWarning() << "Invalid item-signal!!" << "Src:" << srcPath << " Registered:" << registeredPath;
            return;
        }
        settings->setItemFavorite(index, true);
    }
    reload();
}

void RegisteredItemContext::registerItem(const QString& itemType, bool animatedFolder)
{
    Settings* settings = settingsOf(core);
    if (!settings)
        return;
    QString folder = settings->lastOpenedDir();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QString choice;
    switch (RegisteredItemList::kindOfWord(itemType)) {
    case 0:
        choice = QtEx::openFileName(QStringLiteral("Open Item File"), folder, QStringLiteral("Item File (*.model3.json)"));
        break;
    case 1:
        choice = QtEx::openFileName(QStringLiteral("Open Item File"), folder,
                                    QStringLiteral("Image File (*.png *.jpg *.jpeg)"));
        break;
    case 2:
        choice = animatedFolder
                     ? QtEx::openFolderName(QStringLiteral("Open Item Folder"), folder)
                     : QtEx::openFileName(QStringLiteral("Open Item File"), folder, QStringLiteral("Animation File (*.gif)"));
        break;
    default:
        return;
    }
    if (choice.isEmpty())
        return;
    settings->setLastOpenedDir(choice);
    try {
        settings->registerItem(choice);
    } catch (const NoSequenceImageDir&) {
        showError(tr("登録に失敗しました。対応したフォーマットの連番画像のフォルダを指定してください。"));
    } catch (const std::exception& e) {
        reportFailure(choice, e, tr("[E002]アイテムの登録に失敗しました。 %1"));
    }
}

void RegisteredItemContext::registerItem(const QString& itemType)
{
    registerItem(itemType, false);
}

void RegisteredItemContext::unregisterItem(const QString& urlString)
{
    Settings* settings = settingsOf(core);
    if (!settings)
        return;
    const QUrl url(urlString);
    if (!url.isLocalFile()) {
        qWarning() << "Not Impl" << "unregisterItem";
        return;
    }
    const QString path = url.toLocalFile();
    try {
        // The library itself refuses a path outside an item's own folder.
        if (const int index = settings->itemIndex(path); index >= 0)
            settings->setItemFavorite(index, false);
        settings->unregisterItem(QDir::toNativeSeparators(path));
    } catch (const std::exception& e) {
        reportFailure(urlString, e, tr("[E102]アイテムの登録解除に失敗しました。 %1"));
    }
}

void RegisteredItemContext::loadItem(const QString& urlString)
{
    Settings* settings = settingsOf(core);
    if (!settings)
        return;
    if (urlString.isEmpty()) {
        qWarning() << "Invalid URL!!" << urlString;
        return;
    }
    const QString file = QtEx::openFileName(QStringLiteral("Load viza.json"), QFileInfo(urlString).path(),
                                            QStringLiteral("Viza Json (*.viza.json)"));
    if (file.isEmpty()) {
        qDebug() << "cancel";
        return;
    }
    qDebug() << "load Item" << urlString;
    // A document that cannot be read leaves the item as it was; the user is told why.
    try {
        settings->loadItemVizaJson(QUrl(urlString), file);
    } catch (const std::exception& e) {
        reportFailure(file, e, tr("[L010]アイテム設定の読込に失敗しました。 %1"));
    }
}

void RegisteredItemContext::saveItem(const QString& urlString)
{
    Settings* settings = settingsOf(core);
    if (!settings)
        return;
    if (urlString.isEmpty()) {
        qWarning() << "Invalid URL!!" << urlString;
        return;
    }
    qDebug() << "save Item" << urlString;
    try {
        settings->saveItem(QUrl(urlString));
    } catch (const std::exception& e) {
        reportFailure(urlString, e, tr("[L100]保存に失敗しました。 %1"));
    }
}

void RegisteredItemContext::downloadItem(const QString& urlString, const QString& itemType)
{
    DownloadManager* downloads = core ? core->downloadManager() : nullptr;
    if (!downloads)
        return;
    try {
        downloads->download(QUrl(urlString));
    } catch (const std::exception& e) {
        reportFailure(urlString, e, tr("[E400]アイテムのダウンロードに失敗しました。 %1"));
        return;
    }
    switch (RegisteredItemList::kindOfWord(itemType)) {
    case 0: setHasNewVexaloItem(false); break;
    case 1: setHasNewStillItem(false); break;
    case 2: setHasNewAnimatedItem(false); break;
    default: break;
    }
}

void RegisteredItemContext::updateItem(int index)
{
    Settings* settings = settingsOf(core);
    DownloadManager* downloads = core ? core->downloadManager() : nullptr;
    if (!settings || !downloads)
        return;
    if (index < 0 || index >= settings->itemCount()) {
        qWarning() << "Invalid index" << index;
        return;
    }
    const QUrl url = settings->itemDownloadUrl(index);
    try {
        downloads->download(url);
    } catch (const std::exception& e) {
        reportFailure(url.toString(), e, tr("[E400]アイテムのダウンロードに失敗しました。 %1"));
    }
}

void RegisteredItemContext::downloadAllItems()
{
    Settings* settings = settingsOf(core);
    DownloadManager* downloads = core ? core->downloadManager() : nullptr;
    if (m_busy || !settings || !downloads)
        return;
    QList<QUrl> urls;
    for (int row = 0; row < settings->itemCount(); ++row) {
        if (!settings->itemLocal(row))
            urls.append(settings->itemUrl(row));
    }
    if (urls.isEmpty())
        return;
    const auto progress = [this](float share) { setProgress(share); };
    const auto finished = [this] {
        setBusy(false);
        setProgress(0);
    };
    if (!startDownloadBatch(downloads, this, urls, progress, finished)) {
        qWarning() << "Failed to start item download batch";
        return;
    }
    setBusy(true);
    setHasNewVexaloItem(false);
    setHasNewAnimatedItem(false);
    setHasNewStillItem(false);
    setProgress(0);
}

int RegisteredItemContext::rowOfDownload(const QUrl& url) const
{
    Settings* settings = settingsOf(core);
    if (!settings)
        return -1;
    for (int row = 0; row < settings->itemCount(); ++row) {
        if (settings->itemUrl(row) == url || settings->itemDownloadUrl(row) == url)
            return row;
    }
    return -1;
}

} // namespace Vexalo::Orvena::Viza::Qml
