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
#include "online/account/AccountManager.h"
#include "online/account/UrlOpener.h"
#include "qml/MainContext.h"
#include "qml/account/AccountManagementContext.h"
#include "qml/input/InputSettings.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza {

void MessageBoxManager::showInitializationFailed()
{
    QtEx::showMessageBox({QMessageBox::Critical, QStringLiteral("Error"), tr("初期化に失敗しました。"), QMessageBox::Ok});
}

} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

VizaGui::VizaGui(VizaCore* core, AccountManager* account, bool crashDetected)
    : core(core)
    , accountManager(account)
    , crashFlag(crashDetected)
{
    about = new AboutContext(core, this);
    accountContext = new AccountManagementContext(core, account, this);
    inputSettings = new InputSettings(core, this);
    setObjectName(QStringLiteral("Viza Gui"));
    if (!core)
        return;
    for (Scene* scene : core->scenes())
        addMainContext(scene->id());
    connect(core, &VizaCore::sceneAdded, this, [this](Scene* scene) {
        if (!scene) {
            qWarning() << "Null Scene Added";
            return;
        }
        addMainContext(scene->id());
    });
}

VizaGui::~VizaGui() = default;

AboutContext* VizaGui::aboutContext() const
{
    return about;
}

AccountManagementContext* VizaGui::account() const
{
    return accountContext;
}

InputSettings* VizaGui::input() const
{
    return inputSettings;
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

void VizaGui::addMainContext(qint64 sceneId)
{
    auto* context = new MainContext(core, sceneId, accountManager, inputSettings, this);
    const QString key = context->contextName();
    mainContexts.insert(key, QVariant::fromValue(context));
    connect(context, &QObject::destroyed, this, [this, key, context] {
        // A newer context under the same key stays.
        if (mainContexts.value(key).value<QObject*>() == static_cast<QObject*>(context))
            mainContexts.remove(key);
    });
    emit mainContextAdded(context);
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

QUrl VizaGui::downloadPageUrl()
{
    return QUrl(QStringLiteral(
        "https://orvena.app/download/?utm_source=orvenalive&utm_medium=app&utm_campaign=update"));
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
