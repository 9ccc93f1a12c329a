#include "qml/library/RegisteredModelContext.h"

#include <exception>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "core/settings/ContentRegistration.h"
#include "core/settings/Settings.h"
#include "framework/files/ModelFileFunctions.h"
#include "online/account/UrlOpener.h"
#include "online/content/DownloadManager.h"
#include "online/content/RegisteredModelList.h"
#include "qml/library/DownloadBatch.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

Settings* settingsOf(VizaCore* core)
{
    return core ? core->settings() : nullptr;
}

DownloadManager* downloadsOf(VizaCore* core)
{
    return core ? core->downloadManager() : nullptr;
}

void showError(const QString& text)
{
    QtEx::showMessageBox({QMessageBox::Warning, QStringLiteral("Error"), text, QMessageBox::Ok});
}

} // namespace

RegisteredModelContext::RegisteredModelContext(VizaCore* core, int kind, QObject* parent)
    : QObject(parent)
    , core(core)
    , modelKind(kind)
{
    const ModelKind own = kind == int(ModelKind::Ai) ? ModelKind::Ai : ModelKind::Ordinary;
    setObjectName(own == ModelKind::Ai ? QStringLiteral("SelectAi") : QStringLiteral("Select"));
    Settings* settings = settingsOf(core);
    if (!settings)
        return;
    models = new RegisteredModelList(settings, own, this);
    const auto reloadIfOwn = [this, own](ModelKind signalled) {
        if (signalled == own && models)
            models->reload();
    };
    connect(settings, &Settings::modelRegistered, this,
            [this](const QString& src, const QString& registered, bool downloaded, ModelKind k) {
                onRegistered(src, registered, downloaded, int(k));
            });
    connect(settings, &Settings::modelUnregistered, this, [reloadIfOwn](const QString&, ModelKind k) { reloadIfOwn(k); });
    connect(settings, &Settings::modelNameChanged, this,
            [reloadIfOwn](const QString&, const QUrl&, ModelKind k) { reloadIfOwn(k); });
    connect(settings, &Settings::modelFavoriteChanged, this, reloadIfOwn);
    // The AI models have no mark, so nothing of it changes for them.
    if (own == ModelKind::Ordinary)
        connect(settings, &Settings::hasNewModelChanged, this, &RegisteredModelContext::hasNewModelChanged);
    connect(settings, &Settings::languageChanged, models, &RegisteredModelList::reload);
    if (DownloadManager* downloads = downloadsOf(core)) {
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

RegisteredModelContext::~RegisteredModelContext() = default;

VizaCore* RegisteredModelContext::liveCore() const
{
    return core;
}

int RegisteredModelContext::kind() const
{
    return modelKind;
}

QAbstractListModel* RegisteredModelContext::list() const
{
    return models;
}

void RegisteredModelContext::setBusy(bool busy)
{
    m_busy = busy;
    emit busyChanged();
}

void RegisteredModelContext::setProgress(float progress)
{
    m_progress = progress;
    emit progressChanged();
}

bool RegisteredModelContext::hasNewModel() const
{
    Settings* settings = settingsOf(core);
    return modelKind == int(ModelKind::Ordinary) && settings && settings->hasNewModel();
}

void RegisteredModelContext::setHasNewModel(bool on)
{
    Settings* settings = settingsOf(core);
    if (modelKind != int(ModelKind::Ordinary) || !settings || on == settings->hasNewModel())
        return;
    // The settings announce the change, and the context relays it.
    settings->setHasNewModel(on);
}

void RegisteredModelContext::onRegistered(const QString& srcPath, const QString& registeredPath, bool downloaded,
                                          int kind)
{
    Settings* settings = settingsOf(core);
    if (!settings || kind != modelKind || !models)
        return;
    const ModelKind own = ModelKind(modelKind);
    if (!downloaded) {
        const int index = settings->modelIndex(registeredPath, own);
        if (index < 0) {
            qWarning() << "Invalid model-signal!!" << "Src:" << srcPath << " Registered:" << registeredPath;
            return;
        }
        // What the user registers goes to the front; an official download does not.
        settings->setModelFavorite(index, true, own);
    }
    models->reload();
}

int RegisteredModelContext::rowOfDownload(const QUrl& url) const
{
    Settings* settings = settingsOf(core);
    if (!settings || url.isEmpty())
        return -1;
    const ModelKind own = ModelKind(modelKind);
    for (int row = 0; row < settings->modelSize(own); ++row) {
        if (settings->modelUrl(row, own) == url || settings->modelDownloadUrl(row, own) == url)
            return row;
    }
    return -1;
}

QString RegisteredModelContext::libraryFolder() const
{
    if (modelKind == int(ModelKind::Ai))
        return DownloadManager::aiModelsDir();
    return DownloadManager::modelsDir();
}

QString RegisteredModelContext::startFolder() const
{
    Settings* settings = settingsOf(core);
    const QString last = settings ? settings->lastOpenedDir() : QString();
    return last.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) : last;
}

void RegisteredModelContext::reportFailure(const char* operation, const QString& argument, const std::exception& e,
                                           const QString& text)
{
    qWarning() << operation << argument;
    qCritical() << e.what();
    showError(text.contains(QLatin1String("%1")) ? text.arg(QString::fromUtf8(e.what())) : text);
}

int RegisteredModelContext::addScene(const QString& path)
{
    VizaCore* live = core;
    if (!live)
        return -1;
    qDebug() << "Open" << path;
    try {
        Scene* scene = live->loadModelFromUrl(QUrl(path)).second;
        return scene ? int(scene->id()) : -1;
    } catch (const std::exception& e) {
        reportFailure("[addScene]", path, e, tr("[L010]読み込みに失敗しました。"));
        return -1;
    }
}

QString RegisteredModelContext::selectModel()
{
    Settings* settings = settingsOf(core);
    if (!settings)
        return {};
    const QString file = QtEx::openFileName(QStringLiteral("Open model3.json"), startFolder(),
                                            QStringLiteral("model3.json (*.model3.json)"));
    if (file.isEmpty() || !QFileInfo::exists(file))
        return {};
    settings->setLastOpenedDir(file);
    return file;
}

bool RegisteredModelContext::existModel(const QString& path) const
{
    // Asked before registering: true only where the registration would replace this same model
    // registered before; a name another model or anything else holds gives a new folder.
    const QString name = Framework::modelNameFromModelJson(path).trimmed();
    return isModelFolderName(name) && modelRegistrationTarget(libraryFolder(), name, path).updates;
}

QString RegisteredModelContext::registerModel(const QString& path)
{
    Settings* settings = settingsOf(core);
    if (!settings)
        return {};
    try {
        return settings->registerModel(path, QString(), false, ModelKind(modelKind));
    } catch (const std::exception& e) {
        reportFailure("[registerModel]", path, e, tr("[E000]登録に失敗しました。"));
        return {};
    }
}

void RegisteredModelContext::unregisterModel(const QString& urlString)
{
    Settings* settings = settingsOf(core);
    if (!settings)
        return;
    const QUrl url(urlString);
    if (!url.isLocalFile()) {
        qWarning() << "Not Impl" << "unregisterModel";
        return;
    }
    const QString localPath = QDir::toNativeSeparators(url.toLocalFile());
    if (!QFileInfo::exists(localPath))
        return;
    try {
        const ModelKind own = ModelKind(modelKind);
        if (const int index = settings->modelIndex(localPath, own); index >= 0)
            settings->setModelFavorite(index, false, own);
        // The settings remove only a folder directly inside the kind's library folder.
        settings->unregisterModel(QFileInfo(localPath).absolutePath(), own);
    } catch (const std::exception& e) {
        reportFailure("[unregisterModel]", urlString, e, tr("[E100]モデルの登録解除に失敗しました。 %1"));
    }
}

void RegisteredModelContext::saveModel(const QString& urlString)
{
    Settings* settings = settingsOf(core);
    if (!settings)
        return;
    if (urlString.isEmpty()) {
        qWarning() << "Invalid URL!!" << urlString;
        return;
    }
    try {
        settings->saveModel(QUrl(urlString), ModelKind(modelKind));
    } catch (const std::exception& e) {
        reportFailure("[saveModel]", urlString, e, tr("[L100]保存に失敗しました。 %1"));
        // The edits live only in memory now: the cards go back to what is stored, so none shows
        // a name that a restart would lose.
        settings->refreshModelList(ModelKind(modelKind));
        if (models)
            models->reload();
    }
}

void RegisteredModelContext::downloadModel(const QString& urlString)
{
    DownloadManager* downloads = downloadsOf(core);
    if (!downloads)
        return;
    try {
        downloads->download(QUrl(urlString));
    } catch (const std::exception& e) {
        reportFailure("[downloadModel]", urlString, e, tr("[E400]モデルのダウンロードに失敗しました。 %1"));
        return;
    }
    setHasNewModel(false);
}

void RegisteredModelContext::updateModel(int index)
{
    Settings* settings = settingsOf(core);
    DownloadManager* downloads = downloadsOf(core);
    if (!settings || !downloads)
        return;
    const ModelKind own = ModelKind(modelKind);
    if (index < 0 || index >= settings->modelSize(own)) {
        qWarning() << "Invalid index" << index;
        return;
    }
    const QUrl url = settings->modelDownloadUrl(index, own);
    try {
        downloads->download(url);
    } catch (const std::exception& e) {
        reportFailure("[updateModel]", url.toString(), e, tr("[E400]モデルのダウンロードに失敗しました。 %1"));
    }
}

void RegisteredModelContext::downloadAllModels()
{
    Settings* settings = settingsOf(core);
    DownloadManager* downloads = downloadsOf(core);
    if (m_busy || !settings || !downloads)
        return;
    const ModelKind own = ModelKind(modelKind);
    QList<QUrl> urls;
    for (int row = 0; row < settings->modelSize(own); ++row) {
        if (!settings->modelLocal(row, own))
            urls.append(settings->modelUrl(row, own));
    }
    if (urls.isEmpty())
        return;
    const auto progress = [this](float share) { setProgress(share); };
    const auto finished = [this] {
        setBusy(false);
        setProgress(0);
    };
    if (!startDownloadBatch(downloads, this, urls, progress, finished)) {
        qWarning() << "Failed to start model download batch";
        showError(tr("別のダウンロードが実行中のため、ダウンロードを開始できませんでした。"));
        return;
    }
    setBusy(true);
    setHasNewModel(false);
    setProgress(0);
}

void RegisteredModelContext::openFolder()
{
    const QString folder = libraryFolder();
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    Oidc::openUrl(QUrl::fromLocalFile(folder), this, [folder](bool opened) {
        if (!opened)
            qWarning() << "Failed to open" << folder;
    });
}

QUrl RegisteredModelContext::selectImage()
{
    Settings* settings = settingsOf(core);
    if (!settings)
        return {};
    const QString file =
        QtEx::openFileName(QStringLiteral("Open Image file"), startFolder(), QStringLiteral("Image File (*.png *.jpg)"));
    if (file.isEmpty())
        return {};
    settings->setLastOpenedDir(file);
    return QUrl::fromLocalFile(file);
}

} // namespace Vexalo::Orvena::Viza::Qml
