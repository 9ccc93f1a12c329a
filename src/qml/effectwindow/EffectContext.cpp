#include "qml/effectwindow/EffectContext.h"

#include <cmath>
#include <exception>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "online/content/DownloadManager.h"
#include "qml/effect/EffectDocument.h"
#include "qml/effectwindow/EffectList.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

void showEffectError(const QString& text)
{
    QtEx::showMessageBox({QMessageBox::Warning, QStringLiteral("Error"), text, QMessageBox::Ok});
}

} // namespace

struct EffectContext::Impl
{
    QPointer<VizaCore> core;
    quint64 id = 0;
    QPointer<EffectList> list;
    QPointer<Scene> scene;
    QString fileName;
    QString imagePath;
    bool busy = false;
    float progress = 0.0f;
    // Whether the background or the model target had an effect on at the last announcement:
    // repeated announcements while effects stay on must not switch the scene's background
    // again, which would make it forget the background it had before.
    bool anyEnabled = false;

    Settings* settings() const { return core ? core->settings() : nullptr; }
    DownloadManager* downloads() const { return core ? core->downloadManager() : nullptr; }
    EffectTargets targets() const
    {
        if (!scene)
            return {};
        return {scene->backgroundEffect(), scene->modelEffect(), scene->overallEffect()};
    }
    // Whether the background and the models must reach the picture apart, each through its own
    // stack. Effects of the whole picture alone do not part them: the scene then draws its
    // background in its own pass and the overall stack takes the scene's picture as it is, one
    // full-size pass fewer for every frame, and the same picture.
    bool anyTargetEnabled() const
    {
        const EffectTargets all = targets();
        for (const Effect* effect : {all.background, all.model}) {
            if (effect && effect->enabled())
                return true;
        }
        return false;
    }
    QString startFolder() const
    {
        const Settings* s = settings();
        const QString last = s ? s->lastOpenedDir() : QString();
        return last.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) : last;
    }
};

EffectContext::EffectContext(VizaCore* core, quint64 id, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    d->core = core;
    d->id = id;
    d->list = new EffectList(core, this);
    d->scene = core ? core->scene(static_cast<SceneId>(id)) : nullptr;
    setObjectName(QStringLiteral("Effect"));

    if (Settings* settings = d->settings()) {
        connect(settings, &Settings::effectRegistered, this, [this] {
            resetList();
            emit presetAdded();
        });
        connect(settings, &Settings::effectCreated, this, [this] {
            resetList();
            emit presetAdded();
        });
        connect(settings, &Settings::effectUnregistered, this, &EffectContext::resetList);
        connect(settings, &Settings::hasNewEffectChanged, this, &EffectContext::hasNewEffectChanged);
    }
    if (Scene* scene = d->scene) {
        connect(scene, &Scene::effectLoaded, this, &EffectContext::applyEffectJson);
        for (const auto& [key, effect] : d->targets().named()) {
            if (effect)
                connect(effect, &Effect::enabledChanged, this, &EffectContext::updateSceneSepareate);
        }
        d->anyEnabled = d->anyTargetEnabled();
    }
    if (DownloadManager* downloads = d->downloads()) {
        // The settings read the official catalogue's presets into their list when it arrives
        // (they follow it from before this context), without announcing it.
        connect(downloads, &DownloadManager::effectInfoDownloaded, this, &EffectContext::resetList);
        connect(downloads, &DownloadManager::downloadProgress, this,
                [this](const QUrl& url, qlonglong received, qlonglong total) {
                    if (const int index = indexOfDownloadUrl(url); index >= 0)
                        emit downloadProgress(index, received, total);
                });
        connect(downloads, &DownloadManager::downloadFinished, this, [this](const QUrl& url, bool success) {
            if (const int index = indexOfDownloadUrl(url); index >= 0)
                emit downloadFinished(index, success);
        });
    }
}

EffectContext::~EffectContext() = default;

quint64 EffectContext::id() const
{
    return d->id;
}

QAbstractListModel* EffectContext::list() const
{
    return d->list;
}

Effect* EffectContext::backgroundEffect() const
{
    return d->targets().background;
}

Effect* EffectContext::modelEffect() const
{
    return d->targets().model;
}

Effect* EffectContext::overallEffect() const
{
    return d->targets().overall;
}

QString EffectContext::fileName() const
{
    return d->fileName;
}

void EffectContext::setFileName(const QString& name)
{
    d->fileName = name;
    emit fileNameChanged();
}

QString EffectContext::imagePath() const
{
    return d->imagePath;
}

void EffectContext::setImagePath(const QString& path)
{
    d->imagePath = path;
    emit imagePathChanged();
}

bool EffectContext::busy() const
{
    return d->busy;
}

void EffectContext::setBusy(bool on)
{
    if (d->busy == on)
        return;
    d->busy = on;
    emit busyChanged();
}

float EffectContext::progress() const
{
    return d->progress;
}

void EffectContext::setProgress(float value)
{
    if (d->progress == value && !std::isnan(value))
        return;
    d->progress = value;
    emit progressChanged();
}

bool EffectContext::hasNewEffect() const
{
    const Settings* settings = d->settings();
    return settings && settings->hasNewEffect();
}

void EffectContext::setHasNewEffect(bool on)
{
    if (Settings* settings = d->settings())
        settings->setHasNewEffect(on);
    emit hasNewEffectChanged();
}

void EffectContext::resetList()
{
    if (d->list)
        d->list->reset();
}

// --- The scene's background -----------------------------------------------------------------

void EffectContext::updateSceneSepareate(bool separate)
{
    Q_UNUSED(separate)
    Scene* scene = d->scene;
    if (!scene) {
        qWarning() << "Scene is not found!";
        return;
    }
    const bool any = d->anyTargetEnabled();
    if (any == d->anyEnabled)
        return;
    d->anyEnabled = any;
    if (any) {
        scene->setBackgroundMode(Scene::BackgroundMode::Transparent);
        return;
    }
    const std::optional<Scene::BackgroundMode> last = scene->lastBackgroundMode();
    if (!last) {
        qWarning() << "Last Background mode is not found!";
        return;
    }
    scene->setBackgroundMode(*last);
    switch (*last) {
    case Scene::BackgroundMode::Image:
        if (const std::optional<QString> image = scene->lastBackgroundImagePath())
            scene->setBackgroundImage(*image);
        break;
    case Scene::BackgroundMode::Color:
        if (const std::optional<QColor> colour = scene->lastBackgroundColor())
            scene->setBackgroundColor(*colour);
        break;
    case Scene::BackgroundMode::Transparent:
        break;
    default:
        qWarning() << "Last Background mode is invalid!" << int(*last);
        break;
    }
}

// --- Presets ---------------------------------------------------------------------------------

bool EffectContext::existEffect() const
{
    const Settings* settings = d->settings();
    if (!settings)
        return false;
    for (int row = 0; row < settings->effectSize(); ++row) {
        if (QFileInfo(settings->effectFileUrl(row).toLocalFile()).baseName() == d->fileName)
            return true;
    }
    return false;
}

void EffectContext::registerEffect()
{
    Settings* settings = d->settings();
    if (!settings)
        return;
    const QString path = QtEx::openFileName(QStringLiteral("Open Effect json file"), d->startFolder(),
                                            QStringLiteral("Effect json Files (*effect.json)"));
    if (path.isEmpty())
        return;
    settings->setLastOpenedDir(path);
    try {
        settings->registerEffect(path);
    } catch (const std::exception& e) {
        qWarning() << "[EffectContext::registerEffect]" << path;
        qCritical() << e.what();
        showEffectError(QStringLiteral("[E003]Failed to register effect. %1").arg(QString::fromUtf8(e.what())));
    }
}

void EffectContext::registerEffects()
{
    Settings* settings = d->settings();
    if (!settings)
        return;
    const QString folder = QtEx::openFolderName(QStringLiteral("Open Folder"), d->startFolder());
    if (folder.isEmpty())
        return;
    settings->setLastOpenedDir(folder);
    registerEffects(folder);
}

namespace {

// Registers the presets of the folder's tree; a failed registration ends the scan of its own
// folder only. Links to folders are not followed, so a loop of links cannot hold the program.
void registerEffectTree(Settings& settings, const QString& path, int depth)
{
    if (depth > EffectContext::maxRegisterDepth) {
        qWarning() << "[EffectContext::registerEffects] Folder too deep, skipped:" << path;
        return;
    }
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (!entry.isSymLink())
                registerEffectTree(settings, entry.absoluteFilePath(), depth + 1);
            continue;
        }
        if (entry.completeSuffix() != QLatin1String("effect.json"))
            continue;
        try {
            settings.registerEffect(entry.absoluteFilePath());
        } catch (const std::exception& e) {
            qWarning() << "[EffectContext::registerEffects]" << path;
            qCritical() << e.what();
            showEffectError(QStringLiteral("[E003]Failed to register effect. %1").arg(QString::fromUtf8(e.what())));
            return;
        }
    }
}

} // namespace

void EffectContext::registerEffects(const QString& path)
{
    Settings* settings = d->settings();
    if (path.isEmpty() || !settings)
        return;
    registerEffectTree(*settings, path, 0);
}

void EffectContext::createEffect(float cropX, float cropY, float cropW, float cropH)
{
    Settings* settings = d->settings();
    Scene* scene = d->scene;
    if (!settings || !scene)
        return;
    QJsonObject document = scene->effectJson();
    document.insert(QStringLiteral("names"), QJsonObject{{settings->language(), d->fileName}});
    try {
        settings->createEffect(d->fileName, d->imagePath, QJsonDocument(document).toJson(QJsonDocument::Indented),
                               cropX, cropY, cropW, cropH);
    } catch (const std::exception& e) {
        qCritical() << e.what();
        showEffectError(QStringLiteral("[E003]Failed to create effect. %1").arg(QString::fromUtf8(e.what())));
    }
}

void EffectContext::unregisterEffect(const QString& urlString)
{
    Settings* settings = d->settings();
    if (!settings)
        return;
    const QUrl url(urlString, QUrl::TolerantMode);
    const QString path = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : urlString;
    try {
        settings->unregisterEffect(QFileInfo(path).absolutePath());
    } catch (const std::exception& e) {
        qWarning() << "[EffectContext::unregisterEffect]" << urlString;
        qCritical() << e.what();
        showEffectError(QStringLiteral("[E103]Failed to unregister effect. %1").arg(QString::fromUtf8(e.what())));
    }
}

QJsonObject EffectContext::readEffectDocument(const QUrl& url) const
{
    return Qml::readEffectDocument(url);
}

void EffectContext::applyEffectJson(const QJsonObject& document)
{
    Qml::applyEffectJson(document, d->targets());
}

void EffectContext::loadEffectFile(int i)
{
    const Settings* settings = d->settings();
    if (!settings)
        return;
    applyEffectJson(readEffectDocument(settings->effectFileUrl(i)));
}

void EffectContext::loadEffect(int i)
{
    // A preset that cannot be read applies nothing; the log says why.
    try {
        loadEffectFile(i);
    } catch (const std::exception& e) {
        qWarning() << "[EffectContext::loadEffect]" << i << e.what();
    }
}

void EffectContext::loadEffectByName(const QString& name)
{
    const Settings* settings = d->settings();
    if (!settings)
        return;
    for (int row = 0; row < settings->effectSize(); ++row) {
        if (settings->effectName(row) == name) {
            loadEffect(row);
            return;
        }
    }
}

int EffectContext::indexOfDownloadUrl(const QUrl& url) const
{
    const Settings* settings = d->settings();
    if (!settings)
        return -1;
    for (int row = 0; row < settings->effectSize(); ++row) {
        if (settings->effectCatalogueUrl(row) == url)
            return row;
    }
    return -1;
}

void EffectContext::resetAllEffect()
{
    for (const auto& [key, effect] : d->targets().named()) {
        if (effect)
            effect->reset();
    }
}

void EffectContext::resetBackgroundEffect()
{
    if (Effect* effect = backgroundEffect())
        effect->reset();
}

void EffectContext::resetModelEffect()
{
    if (Effect* effect = modelEffect())
        effect->reset();
}

void EffectContext::resetOverallEffect()
{
    if (Effect* effect = overallEffect())
        effect->reset();
}

// --- Downloads -------------------------------------------------------------------------------

void EffectContext::startDownload(int index, bool clearsNewFlag)
{
    const Settings* settings = d->settings();
    DownloadManager* downloads = d->downloads();
    if (!settings || !downloads)
        return;
    const QUrl url = settings->effectCatalogueUrl(index);
    try {
        downloads->download(url);
        if (clearsNewFlag)
            setHasNewEffect(false);
    } catch (const std::exception& e) {
        qWarning() << "[EffectContext::downloadEffect]" << url << index;
        qCritical() << e.what();
        showEffectError(tr("[E400] エフェクトのダウンロードに失敗しました。 %1").arg(QString::fromUtf8(e.what())));
    }
}

void EffectContext::downloadEffect(int index)
{
    startDownload(index, true);
}

void EffectContext::updateEffect(int index)
{
    startDownload(index, false);
}

void EffectContext::downloadAllEffects()
{
    const Settings* settings = d->settings();
    DownloadManager* downloads = d->downloads();
    if (d->busy || !settings || !downloads)
        return;
    QList<QUrl> urls;
    for (int row = 0; row < settings->effectSize(); ++row) {
        if (!settings->effectLocal(row))
            urls.append(settings->effectCatalogueUrl(row));
    }
    if (urls.isEmpty())
        return;
    // The batch's two connections end with this object.
    auto* batch = new QObject(this);
    connect(downloads, &DownloadManager::batchProgress, batch, [this](int completed, int total) {
        if (total > 0)
            setProgress(float(completed) / float(total));
    });
    connect(downloads, &DownloadManager::batchFinished, batch, [this, batch] {
        setBusy(false);
        setProgress(0.0f);
        batch->deleteLater();
    });
    if (downloads->downloadBatch(urls)) {
        setBusy(true);
        setHasNewEffect(false);
        setProgress(0.0f);
    } else {
        qWarning() << "Failed to start effect download batch";
        batch->deleteLater();
    }
}

} // namespace Vexalo::Orvena::Viza::Qml
