#pragma once
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include "online/update/UpdateChecker.h"
#include "output/MediaManager.h"
#include "qml/about/AboutContext.h"
#include "qml/account/AccountManagementContext.h"
#include "qml/ai/AiChatContext.h"
#include "qml/ai/EmotionContext.h"
#include "qml/collaboration/CollaborationContext.h"
#include "qml/input/InputSettings.h"
#include "qml/library/BackgroundContext.h"
#include "qml/library/RegisteredItemContext.h"
#include "qml/library/RegisteredModelContext.h"
#include "qml/market/OrvenaApiContext.h"
#include "qml/mobile/MobileSettings.h"
#include "qml/mocopi/MocopiContext.h"
#include "qml/morvex/MorvexContext.h"
#include "qml/option/OptionContext.h"
#include "qml/plugin/ApiPluginContext.h"
#include "qml/script/ScriptManagerContext.h"
#include "qml/stt/SttContext.h"
#include "qml/stt/SubtitleContext.h"
#include "qml/update/UpdaterContext.h"
#include "tracking/audio/LipSyncManager.h"

namespace Vexalo::Orvena::Viza {
class AccountManager;
class VizaCore;

// The translation context and the box of a failed initialisation.
class MessageBoxManager : public QObject
{
    Q_OBJECT
public:
    static void showInitializationFailed();
};
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

class MainContext;

// The root through which every QML window reaches the program: the application-wide contexts,
// one MainContext per scene, opening model files and the answer of the version check.
class VizaGui : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::AboutContext* aboutContext READ aboutContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::OptionContext* optionContext READ optionContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ApiPluginContext* apiPluginContext READ apiPluginContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ScriptManagerContext* scriptContext READ scriptContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::RegisteredModelContext* registeredModelContext READ registeredModelContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::RegisteredModelContext* registeredAiModelContext READ registeredAiModelContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::RegisteredItemContext* registeredItemContext READ registeredItemContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::BackgroundContext* backgroundContext READ backgroundContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::AiChatContext* aiChatContext READ aiChatContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::SttContext* sttContext READ sttContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::EmotionContext* emotionContext READ emotionContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::SubtitleContext* subtitleContext READ subtitleContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::CollaborationContext* collaboration READ collaboration CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::MobileSettings* mobile READ mobile CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::AccountManagementContext* account READ account CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::OrvenaApiContext* orvenaApiContext READ orvenaApiContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::MorvexContext* morvexContext READ morvexContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::UpdaterContext* updaterContext READ updaterContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::MocopiContext* mocopi READ mocopi CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::InputSettings* input READ input CONSTANT)
    // The live core's one lip sync, which the lip-sync panel and the calibration wizard drive.
    Q_PROPERTY(Vexalo::Orvena::Viza::LipSyncManager* lipSync READ lipSync CONSTANT)
    Q_PROPERTY(MediaManager* media READ media CONSTANT)
    Q_PROPERTY(QVariantMap contexts READ contexts CONSTANT)
    Q_PROPERTY(bool crashDetected READ crashDetected CONSTANT)
    Q_PROPERTY(bool hagsEnabled READ hagsEnabled CONSTANT)
    Q_PROPERTY(bool versionUpdateEnabled READ versionUpdateEnabled CONSTANT)
    // The samples a shape's layer is drawn with: 8 where the graphics device offers them, else
    // the most it offers.
    Q_PROPERTY(int layerSamples READ layerSamples CONSTANT)

public:
    VizaGui(VizaCore* core, AccountManager* account, bool crashDetected);
    ~VizaGui() override;

    AboutContext* aboutContext() const { return about; }
    RegisteredModelContext* registeredModelContext() const { return registeredModels; }
    RegisteredModelContext* registeredAiModelContext() const { return registeredAiModels; }
    RegisteredItemContext* registeredItemContext() const { return registeredItems; }
    BackgroundContext* backgroundContext() const { return backgrounds; }
    AiChatContext* aiChatContext() const { return aiChat; }
    SttContext* sttContext() const { return stt; }
    EmotionContext* emotionContext() const { return emotion; }
    SubtitleContext* subtitleContext() const { return subtitle; }
    OptionContext* optionContext() const { return option; }
    CollaborationContext* collaboration() const { return collaborationContext; }
    MobileSettings* mobile() const { return mobileSettings; }
    ApiPluginContext* apiPluginContext() const { return apiPlugin; }
    ScriptManagerContext* scriptContext() const { return script; }
    AccountManagementContext* account() const { return accountContext; }
    OrvenaApiContext* orvenaApiContext() const { return orvenaApi; }
    MorvexContext* morvexContext() const { return morvex; }
    UpdaterContext* updaterContext() const { return updater; }
    MocopiContext* mocopi() const { return mocopiContext; }
    InputSettings* input() const { return inputSettings; }
    LipSyncManager* lipSync() const;
    MediaManager* media() const;
    QVariantMap contexts() const;
    bool crashDetected() const;
    bool hagsEnabled() const;
    int layerSamples() const;
    bool versionUpdateEnabled() const { return true; }
    // The live core the GUI was made with; null once it is gone.
    VizaCore* vizaCore() const;

    // The model file the user picks, in a new scene: its id, or -1.
    Q_INVOKABLE int open();
    Q_INVOKABLE int openFile(const QString& path);
    Q_INVOKABLE int openUrl(const QUrl& url);
    // A local file's URL as a model in a new scene: its id, or -1 (and "Invalid URL" for any
    // other URL).
    Q_INVOKABLE int openFileUrl(const QUrl& url) { return openUrl(url); }
    Q_INVOKABLE void openLogDir();
    // The product's download page in the system browser.
    Q_INVOKABLE void openDownloadPage();
    // A picture file the user picks (for an effect's texture): its file URL, empty when
    // cancelled. The effect may give the dialog's title and name filter.
    Q_INVOKABLE QUrl openImageFile(const QString& caption = QString(), const QString& filter = QString());

    // The main context of the current scene; null without one.
    Q_INVOKABLE Vexalo::Orvena::Viza::Qml::MainContext* currentMainContext() const;

    // An expired version shows the server's text and ends the program; other answers only log.
    void updateCheckMessage(VersionChecker::Status status, const QString& message, const QDateTime& releaseDate);

    // Where the download page of the product lives (the setting "download" of the services).
    static QUrl downloadPageUrl();

signals:
    void mainContextAdded(Vexalo::Orvena::Viza::Qml::MainContext* context);

private:
    void addMainContext(qint64 sceneId);

    QPointer<VizaCore> core;
    QPointer<AccountManager> accountManager;
    QPointer<AboutContext> about;
    QPointer<RegisteredModelContext> registeredModels;
    QPointer<RegisteredModelContext> registeredAiModels;
    QPointer<RegisteredItemContext> registeredItems;
    QPointer<BackgroundContext> backgrounds;
    QPointer<AiChatContext> aiChat;
    QPointer<SttContext> stt;
    QPointer<EmotionContext> emotion;
    QPointer<SubtitleContext> subtitle;
    QPointer<OptionContext> option;
    QPointer<CollaborationContext> collaborationContext;
    QPointer<MobileSettings> mobileSettings;
    QPointer<ApiPluginContext> apiPlugin;
    QPointer<ScriptManagerContext> script;
    QPointer<AccountManagementContext> accountContext;
    QPointer<OrvenaApiContext> orvenaApi;
    QPointer<MorvexContext> morvex;
    QPointer<UpdaterContext> updater;
    QPointer<MocopiContext> mocopiContext;
    QPointer<InputSettings> inputSettings;
    QVariantMap mainContexts;
    bool crashFlag = false;
};

} // namespace Vexalo::Orvena::Viza::Qml
