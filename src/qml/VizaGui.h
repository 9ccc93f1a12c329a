#pragma once
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include "online/update/UpdateChecker.h"
#include "qml/about/AboutContext.h"
#include "qml/account/AccountManagementContext.h"
#include "qml/input/InputSettings.h"
#include "tracking/audio/LipSyncManager.h"

class MediaManager;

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
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::AccountManagementContext* account READ account CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::InputSettings* input READ input CONSTANT)
    // The live core's one lip sync, which the lip-sync panel and the calibration wizard drive.
    Q_PROPERTY(Vexalo::Orvena::Viza::LipSyncManager* lipSync READ lipSync CONSTANT)
    Q_PROPERTY(QVariantMap contexts READ contexts CONSTANT)
    Q_PROPERTY(bool crashDetected READ crashDetected CONSTANT)
    Q_PROPERTY(bool hagsEnabled READ hagsEnabled CONSTANT)
    Q_PROPERTY(bool versionUpdateEnabled READ versionUpdateEnabled CONSTANT)

public:
    VizaGui(VizaCore* core, AccountManager* account, bool crashDetected);
    ~VizaGui() override;

    AboutContext* aboutContext() const;
    AccountManagementContext* account() const;
    InputSettings* input() const;
    LipSyncManager* lipSync() const;
    QVariantMap contexts() const;
    bool crashDetected() const;
    bool hagsEnabled() const;
    bool versionUpdateEnabled() const { return true; }

    // The model file the user picks, in a new scene: its id, or -1.
    Q_INVOKABLE int open();
    Q_INVOKABLE int openFile(const QString& path);
    Q_INVOKABLE int openUrl(const QUrl& url);
    Q_INVOKABLE void openLogDir();

    MainContext* currentMainContext() const;

    // An expired version shows the server's text and ends the program; other answers only log.
    void updateCheckMessage(VersionChecker::Status status, const QString& message, const QDateTime& releaseDate);

    // Where the download page of the product lives (a setting; this is its shipped value).
    static QUrl downloadPageUrl();

signals:
    void mainContextAdded(Vexalo::Orvena::Viza::Qml::MainContext* context);

private:
    void addMainContext(qint64 sceneId);

    QPointer<VizaCore> core;
    QPointer<AccountManager> accountManager;
    QPointer<AboutContext> about;
    QPointer<AccountManagementContext> accountContext;
    QPointer<InputSettings> inputSettings;
    QVariantMap mainContexts;
    bool crashFlag = false;
};

} // namespace Vexalo::Orvena::Viza::Qml
