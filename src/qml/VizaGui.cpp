#include "qml/VizaGui.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QMetaEnum>
#include <QStandardPaths>

#include <exception>

#include "app/GpuPriority.h"
#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/rendering/SampleCounts.h"
#include "online/account/AccountManager.h"
#include "online/account/UrlOpener.h"
#include "online/rooms/CollaborationManager.h"
#include "online/update/UpdateServices.h"
#include "qml/MainContext.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza {

void MessageBoxManager::showInitializationFailed()
{
    QtEx::showMessageBox({QMessageBox::Critical, QStringLiteral("Error"), tr("初期化に失敗しました。"), QMessageBox::Ok});
}

} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

namespace {

// Failures are reported from inside the room's servicing, so their box waits for the event loop.
void showTransferFailure(const QString& text)
{
    static QtEx::DeferredMessageBox notice;
    notice.show({QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok});
}

} // namespace

VizaGui::VizaGui(VizaCore* core, AccountManager* account, bool crashDetected)
    : core(core)
    , accountManager(account)
    , crashFlag(crashDetected)
{
    about = new AboutContext(core, this);
    registeredModels = new RegisteredModelContext(core, 0, this);
    registeredAiModels = new RegisteredModelContext(core, 1, this);
    registeredItems = new RegisteredItemContext(core, this);
    backgrounds = new BackgroundContext(core, this);
    aiChat = new AiChatContext(core, this);
    stt = new SttContext(core, this);
    emotion = new EmotionContext(core, this);
    subtitle = new SubtitleContext(core, this);
    option = new OptionContext(core, this);
    collaborationContext = new CollaborationContext(core, this);
    mobileSettings = new MobileSettings(core, this);
    apiPlugin = new ApiPluginContext(core ? core->apiPluginManager() : nullptr, this);
    script = new ScriptManagerContext(core ? core->scriptManager() : nullptr, this);
    accountContext = new AccountManagementContext(core, account, this);
    orvenaApi = new OrvenaApiContext(core, this);
    morvex = new MorvexContext(core, this);
    updater = new UpdaterContext(core, this);
    mocopiContext = new MocopiContext(core, this);
    inputSettings = new InputSettings(core, this);
    setObjectName(QStringLiteral("Viza Gui"));
    if (!core)
        return;
    for (Scene* scene : core->scenes())
        addMainContext(scene->id());

    if (CollaborationManager* collaboration = core->collaborationManager()) {
        connect(collaboration, &CollaborationManager::uploadFailed, this, [] {
            showTransferFailure(tr("[C500]モデルのアップロードに失敗しました。\n通信状況等ご確認の上もう一度お試しください。"));
        });
        connect(collaboration, &CollaborationManager::downloadFailed, this, [] {
            showTransferFailure(tr("[C400]モデルのダウンロードに失敗しました。\n通信状況等ご確認の上もう一度お試しください。"));
        });
    }
    connect(core, &VizaCore::sceneAdded, this, [this](Scene* scene) {
        if (!scene) {
            qWarning() << "Null Scene Added";
            return;
        }
        addMainContext(scene->id());
    });
    // Without a receiver: the box is the core's to ask for, for as long as the core lives.
    connect(core, &VizaCore::collaborationSceneFailed, core, [] {
        showTransferFailure(VizaGui::tr("[C401]モデルの受信に失敗しました"));
    }, Qt::DirectConnection);
    connect(option, &OptionContext::userMessageRequested, this, [this](const QString& message, const QString& link) {
        if (MainContext* context = currentMainContext())
            context->setUserMessage(message, link);
    });
}

VizaGui::~VizaGui() = default;

MediaManager* VizaGui::media() const
{
    return core ? core->mediaManager() : nullptr;
}

LipSyncManager* VizaGui::lipSync() const
{
    return core ? core->lipSyncManager() : nullptr;
}

QVariantMap VizaGui::contexts() const
{
    return mainContexts;
}

bool VizaGui::crashDetected() const
{
    return crashFlag;
}

bool VizaGui::hagsEnabled() const
{
    return isHardwareGpuSchedulingEnabled();
}

int VizaGui::layerSamples() const
{
    return Framework::Rendering::supportedSampleCount(8);
}

void VizaGui::addMainContext(qint64 sceneId)
{
    auto* context = new MainContext(core, sceneId, inputSettings, this);
    // The room screen offers the window of the participant whose model this scene showed.
    connect(context, &MainContext::closed, this, [this, context] {
        if (collaborationContext)
            emit collaborationContext->mainWindowClosed(context->currentModelCollaborationUserNo());
    });
    const QString key = context->contextName();
    mainContexts.insert(key, QVariant::fromValue(context));
    connect(context, &QObject::destroyed, this, [this, key, context] {
        // A newer context under the same key stays.
        if (mainContexts.value(key).value<QObject*>() == static_cast<QObject*>(context))
            mainContexts.remove(key);
    });
    emit mainContextAdded(context);
}

VizaCore* VizaGui::vizaCore() const
{
    return core.data();
}

MainContext* VizaGui::currentMainContext() const
{
    Scene* scene = core ? core->currentScene() : nullptr;
    if (!scene)
        return nullptr;
    for (MainContext* context : findChildren<MainContext*>()) {
        if (context->id() == scene->id())
            return context;
    }
    qWarning() << "Failed to find main context! Invalid scene ID!" << scene->id();
    return nullptr;
}

int VizaGui::open()
{
    Settings* settings = core ? core->settings() : nullptr;
    QString folder = settings ? settings->lastOpenedDir() : QString();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString path = QtEx::openFileName(QStringLiteral("Open model3.json"), folder);
    if (path.isEmpty())
        return -1;
    if (settings)
        settings->setLastOpenedDir(path);
    return openFile(path);
}

QUrl VizaGui::openImageFile(const QString& caption, const QString& filter)
{
    const QString path = QtEx::openFileName(caption.isEmpty() ? QStringLiteral("Open image file") : caption,
                                            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                            filter.isEmpty() ? QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.webp)")
                                                             : filter);
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

int VizaGui::openFile(const QString& path)
{
    try {
        if (!core)
            throw std::runtime_error("Failed to load model!");
        const auto loaded = core->loadModelFromUrl(QUrl::fromLocalFile(path));
        return loaded.second ? static_cast<int>(loaded.second->id()) : -1;
    } catch (const std::exception& e) {
        qCritical() << e.what();
        QtEx::showMessageBox({QMessageBox::Critical, tr("エラー"), tr("読み込めませんでした"), QMessageBox::Ok});
        return -1;
    }
}

int VizaGui::openUrl(const QUrl& url)
{
    if (url.isLocalFile())
        return openFile(url.toLocalFile());
    qWarning() << "Invalid URL" << url;
    return -1;
}

void VizaGui::openLogDir()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    qDebug() << "open" << folder;
    Oidc::openUrl(QUrl::fromLocalFile(folder));
}

void VizaGui::openDownloadPage()
{
    Oidc::openUrl(downloadPageUrl());
}

QUrl VizaGui::downloadPageUrl()
{
    return QUrl(updateServices().download);
}

void VizaGui::updateCheckMessage(VersionChecker::Status status, const QString& message, const QDateTime& releaseDate)
{
    qDebug() << "update check";
    if (status == VersionChecker::Status::Unknown) {
        qDebug() << "Unknown version. Not registered on server";
        return;
    }
    qDebug() << QMetaEnum::fromType<VersionChecker::Status>().valueToKey(static_cast<int>(status));
    qDebug() << message;
    qDebug() << releaseDate;
    if (status != VersionChecker::Status::Expired)
        return;
    if (!message.isEmpty()) {
        // The text comes from the server: it is shown as plain text, never as markup.
        const auto answer = QtEx::showMessageBox(
            {QMessageBox::Information, QStringLiteral("Information"), message, QMessageBox::Yes | QMessageBox::Cancel});
        if (answer == QMessageBox::Yes)
            Oidc::openUrl(downloadPageUrl());
    }
    QCoreApplication::exit(0);
}

} // namespace Vexalo::Orvena::Viza::Qml
