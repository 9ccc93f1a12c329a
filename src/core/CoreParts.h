#pragma once
#include <chrono>
#include <functional>

#include <QByteArray>
#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "core/scene/Item.h"
#include "core/settings/ApiPluginSetting.h"
#include "script/FrameworkScriptManager.h"
#include "tracking/AbstractTrackingSource.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Framework {
class ScriptContext;
} // namespace Vexalo::Orvena::Framework

namespace Vexalo::Orvena::ModelUploader {
class FileApiManager;
}

// The managers that need the core (scripts, plug-ins, rooms, collaboration data) lie above it.
// The core declares here what it asks of each, as an abstract class the manager derives from,
// and constructs them through creators the program installs (CoreParts) at their place in its
// construction order, with the same arguments and parents as the managers below it.

namespace Vexalo::Orvena::Viza {

class ApiPluginManager;
class CollaborationManager;
class Model;
class ScriptManager;
class Settings;
class VizaCore;

// The application's live script manager as the core and its models use it; the dispatcher
// (contexts, frame hooks, start) is the runtime's own.
class ScriptManagerPort : public Framework::ScriptManager
{
    Q_OBJECT
public:
    using Framework::ScriptManager::ScriptManager;

    virtual void setEnabledScriptPaths(const QStringList& paths) = 0;
    virtual QStringList enabledScriptPaths() const = 0;
    // Adds the path to the enabled list, or removes every occurrence of it.
    virtual void setScriptEnabledPath(const QString& path, bool enabled) = 0;
    virtual void bindDownloadManager() = 0;
    virtual QList<Framework::ScriptContext*> applicationContexts() const = 0;
};

// The plug-in manager as the core uses it.
class ApiPluginManagerPort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The manager and the settings follow each other (the manager's binding to the settings).
    virtual void bindToSettings(Settings* settings) = 0;
    virtual void bindDownloadManager() = 0;
    // The installed plug-ins as the settings store them, in list order.
    virtual QList<ApiPluginSetting> pluginSettings() const = 0;
};

// The collaboration manager as the core uses it: what arrives from the room.
class CollaborationManagerPort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The pace of the room's network updater, for every room of the process.
    virtual void setNetworkFrameInterval(std::chrono::milliseconds interval) = 0;
    // Forgets the items the participant shared under that link id and deletes their objects
    // later; nothing when the participant shared none.
    virtual void removeReceivedItem(int userNo, int collaborationLinkId) = 0;
    // What a model-sharing send source asks of the manager: whether a session runs, and an item
    // placed on the shared model shared now, or only registered for a later upload.
    virtual bool isCollaborating() const { return false; }
    virtual void shareFiles(const QUrl& fileUrl, const Framework::SceneObjectId& target, const QMatrix4x4& matrix)
    {
        Q_UNUSED(fileUrl);
        Q_UNUSED(target);
        Q_UNUSED(matrix);
    }
    virtual void addUploader(const QUrl& fileUrl, const Framework::SceneObjectId& target, const QMatrix4x4& matrix)
    {
        Q_UNUSED(fileUrl);
        Q_UNUSED(target);
        Q_UNUSED(matrix);
    }
    // The room's participants: the position of a user number in the room (-1 when it is not
    // there) and the name at a position. Outside a room there is nobody.
    virtual int indexOfUser(int userNo) const
    {
        Q_UNUSED(userNo);
        return -1;
    }
    virtual QString userName(int index) const
    {
        Q_UNUSED(index);
        return {};
    }

signals:
    void vexaloModelReceived(int userNo, const QByteArray& zipData, const QMatrix4x4& matrix);
    void itemReceived(int userNo, int itemLinkId, const QByteArray& zipData, const QMatrix4x4& matrix);
};

// The face source that follows one room participant, as its model uses it.
class CollaborationReceivePort : public AbstractTrackingSource
{
    Q_OBJECT
public:
    using AbstractTrackingSource::AbstractTrackingSource;

    virtual int userNo() const = 0;

signals:
    void enabledChanged(bool enabled);
    void requestRemoveCollaborationItems(int userNo, const QList<QPointer<Vexalo::Orvena::Viza::Item>>& items);
};

// A manager made by a creator: the manager as the core's port and as its own type, which the
// core's accessors hand out without knowing it.
template <class Port, class Manager>
struct UpperPart
{
    Port* port = nullptr;
    Manager* manager = nullptr;
};

// For the implementations: the manager they made, as a part.
template <class Port, class Manager>
UpperPart<Port, Manager> upperPart(Manager* manager)
{
    return {manager, manager};
}

// The creators of the managers above the core. Each is called where the core's construction
// order places its manager, with that row's arguments; the manager takes the core as its
// parent. A creator left empty leaves its manager out: the core's accessor reads null, as for a
// manager that is gone.
struct CoreParts
{
    std::function<UpperPart<CollaborationManagerPort, CollaborationManager>(
        QNetworkAccessManager* network, ModelUploader::FileApiManager* files, VizaCore* core)>
        collaborationManager;
    std::function<UpperPart<ApiPluginManagerPort, ApiPluginManager>(VizaCore* core)> apiPluginManager;
    std::function<UpperPart<ScriptManagerPort, ScriptManager>(VizaCore* core)> scriptManager;
    // The face source of a model that follows a room participant, child of the model.
    std::function<CollaborationReceivePort*(Model* owner, int userNo)> collaborationReceiveSource;

    // The parts every core made from now on uses; the program installs them once, before it
    // constructs the core.
    static void install(CoreParts parts);
    static const CoreParts& installed();
};

} // namespace Vexalo::Orvena::Viza
