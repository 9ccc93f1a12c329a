#pragma once
#include <memory>

#include <QObject>

#include "core/CoreParts.h"
#include "core/scene/SceneIds.h"
#include "plugin/ApiPluginRecord.h"
#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Viza {

class Settings;

class ApiPluginList;
class VizaCore;

// The installed plug-ins and the plug-in API's listening switch and port. This build opens no
// server socket: listening is a state that settings and screens follow.
class ApiPluginManager : public ApiPluginManagerPort
{
    Q_OBJECT
public:
    explicit ApiPluginManager(QObject* parent = nullptr);
    ~ApiPluginManager() override;

    ApiPluginList* pluginList() const;
    void addPlugin(const ApiPluginRecord& record);

    int port() const;
    void setPort(int port);
    bool isListening() const;
    void setListening(bool on);

    // Connects to the download manager of the core this manager belongs to.
    void bindDownloadManager() override;
    // bindApiPluginManager with this manager.
    void bindToSettings(Settings* settings) override;
    QList<ApiPluginSetting> pluginSettings() const override;

    // Tracking values a plug-in sent, under "Plugin<token>", into every model of the core's
    // scenes that chose this plug-in and is not collaboration-locked. The token must be the one
    // the plug-in's connection was approved with, never one read from the message itself. Only
    // an installed, approved and enabled tracking-device plug-in is heard; the number of models
    // reached is returned.
    int pushTrackingValues(const QString& token, const Framework::SourceParameters& values);

    // A plug-in's request to press a model's hotkey: the hotkey actions of that one model bound
    // to the first key combination of the sequence are triggered, never the general or scene
    // actions. Heard only from an installed, enabled plug-in and for a model of the user's own
    // scenes (a collaborator's model, or a model item fixed to another model, is not reached).
    // False when refused; an empty or unparsable sequence does nothing.
    bool triggerModelHotkey(const QString& token, ModelId modelId, const QString& keySequence);

signals:
    void portChanged(int port);
    void listeningChanged(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The settings keep the plug-in API's listening state, its port and the installed plug-ins
// across runs: the stored plug-ins are added, the port set and listening started when the
// settings say so; later changes of the manager are stored. Nothing when either is null.
void bindApiPluginManager(Settings* settings, ApiPluginManager* plugins);

// The plug-in manager as the core makes it: (parent the core).
UpperPart<ApiPluginManagerPort, ApiPluginManager> createApiPluginManager(VizaCore* core);

} // namespace Vexalo::Orvena::Viza
