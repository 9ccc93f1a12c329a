#pragma once
#include <memory>

#include <variant>

#include <QCryptographicHash>
#include <QHash>
#include <QJsonValue>
#include <QKeySequence>
#include <QMatrix4x4>
#include <QObject>
#include <QUrl>

#include "core/CoreParts.h"
#include "core/scene/SceneIds.h"
#include "plugin/ApiPluginRecord.h"
#include "plugin/api/Records.h"

namespace Vexalo::Orvena::PluginApi {
class Adapter;
struct Connection;
class WebSocketServer;
} // namespace Vexalo::Orvena::PluginApi

namespace Vexalo::Orvena::Framework {
class Drawable;
class InterpolatedTransform2D;
class Part;
} // namespace Vexalo::Orvena::Framework

namespace Vexalo::Orvena::Viza {

class ApiPluginDownloadList;
class ApiPluginList;
class Item;
class Model;
class Scene;
class Settings;
class VizaCore;

namespace Qml {
class Effect;
class EffectGroup;
class EffectLayer;
} // namespace Qml

// The live core's plug-in manager: the installed and downloadable plug-in lists, the plug-in
// API's adapter and its loopback server, one handler per request, listening and its port, and
// the start of a plug-in's own program. Every handler answers its request exactly once.
class ApiPluginManager : public ApiPluginManagerPort
{
    Q_OBJECT
public:
    // The parent is the live core; another parent leaves the core's events unheard and the
    // requests that need the core answered as for an empty core.
    explicit ApiPluginManager(QObject* parent = nullptr);
    ~ApiPluginManager() override;

    ApiPluginList* pluginList() const;
    ApiPluginDownloadList* downloadList() const;
    PluginApi::Adapter* adapter() const;
    PluginApi::WebSocketServer* server() const;

    // Publishes a non-null icon under a fresh "api_plugin/icon/<n>" in the core's image
    // provider (owned by this manager), then appends the record.
    void addPlugin(ApiPluginRecord record);
    // 64 characters of A-Z, a-z and 0-9, uniformly, from the system's random source.
    static QString generateToken();
    // The digest of the whole file; empty when it is missing or cannot be read.
    static QByteArray programFileHash(const QString& path, QCryptographicHash::Algorithm algorithm);
    // The models of every scene (items' models excepted) that follow this plug-in as their
    // tracking device are released from it.
    void clearTrackingDeviceToken(const QString& token);

    int port() const;
    // Refused (false) while listening; the same port is accepted without a signal.
    bool setPort(int port);
    bool isListening() const;
    // On the loopback address only; a taken port gives way to a free one, which is adopted.
    // Then the enabled auto-start plug-ins are launched, in row order.
    void startListening();
    void stopListening();
    // While listening on another port than the one asked for, because that one was taken: the
    // port asked for (listeningChanged tells); else 0.
    int takenPort() const;
    // Starts the row's program when its file still has the digest recorded for it.
    void launchPlugin(qsizetype row);

    // The shared request check: an unknown token and a disabled plug-in are answered here
    // (InvalidToken, PluginDisabled) and give false.
    bool checkRequest(int id, const QString& token);
    // A model of the scenes, or the model of a model item standing free in a scene; never a
    // collaborator's model. Null (InvalidModelId answered) otherwise.
    Model* findModel(int id, qulonglong modelId);
    // A model of the scenes (no items); collaborators' models only without localOnly.
    Model* findSceneModel(int id, qulonglong modelId, bool localOnly);
    // An image or model item that is not attached to a model; null (InvalidItemId answered)
    // otherwise.
    Item* findItem(int id, qulonglong itemId);
    PluginApi::ModelInfo modelInfo(Model* model) const;
    QList<PluginApi::ModelInfo> modelInfos() const;
    PluginApi::ItemInfo itemInfo(Item* item, Scene* scene) const;
    QList<PluginApi::ItemInfo> itemInfos() const;

    void handleRegisterPlugin(int id, const PluginApi::PluginInfo& info);
    void handleEstablishConnection(int id, const PluginApi::PluginInfo& info);
    void handleGetConnectionStatus(int id, const QString& token);
    void handleRegisterPluginPath(int id, const QString& token, const QString& path);
    void handleNotifyCurrentSceneChanged(int id, const QString& token, bool enabled);
    void handleNotifyCurrentModelChanged(int id, const QString& token, bool enabled);
    void handleNotifyFrameUpdated(int id, const QString& token, bool enabled);
    void handleNotifyScenesChanged(int id, const QString& token, bool enabled);
    void handleNotifyModelsChanged(int id, const QString& token, bool enabled);
    void handleNotifyItemsChanged(int id, const QString& token, bool enabled);

    // What the user's scenes hold.
    QList<PluginApi::SceneInfo> sceneInfos() const;
    // A part and what hangs under it, by the children map of a model (the root: no part).
    using PartsChild = std::variant<Framework::Part*, Framework::Drawable*>;
    using PartsChildren = QHash<Framework::Part*, QList<PartsChild>>;
    static PluginApi::PartsTreeNode buildPartsTree(const PartsChildren& children, Framework::Part* part);
    Scene* sceneOfItem(const SceneObjectId& id) const;
    // Moves the transform as the transition asks, in the view space that `view` maps the
    // transform's own space into. False, and no movement, for a negative scale or a placement
    // the transform refuses (one holding a value that is no finite number, as a position or
    // rotation beyond what a float holds gives).
    static bool applyTransition(Framework::InterpolatedTransform2D& transform, const QMatrix4x4& view,
                                const PluginApi::Transition& transition);

    void handleGetScenes(int id, const QString& token);
    void handleGetCurrentSceneId(int id, const QString& token);
    void handleGetModels(int id, const QString& token);
    void handleGetCurrentModelId(int id, const QString& token);
    void handleGetItems(int id, const QString& token);
    void handleGetRegisteredModels(int id, const QString& token);
    void handleGetRegisteredModelIcons(int id, const QString& token, const QStringList& modelPaths);
    void handleGetRegisteredItems(int id, const QString& token);
    void handleMoveModel(int id, const QString& token, qulonglong modelId, const PluginApi::Transition& transition);
    void handleMoveItem(int id, const QString& token, qulonglong itemId, const PluginApi::Transition& transition);
    void handleGetVizaParameters(int id, const QString& token);
    void handleGetVizaParameterValues(int id, const QString& token, qulonglong modelId, const QStringList& ids);
    void handleInsertVizaParameters(int id, const QString& token,
                                    const QList<PluginApi::VizaParameterInfo>& parameters);
    void handleGetMorvexParameters(int id, const QString& token, qulonglong modelId);
    void handleGetMorvexParameterValues(int id, const QString& token, qulonglong modelId, const QStringList& ids);

    // A scene of the core by an id below 10000; null (InvalidSceneId answered) otherwise.
    Scene* findScene(int id, qulonglong sceneId);
    // The model and item editing requests; paths go through the loaders' own checks.
    void handleAddModel(int id, const QString& token, qulonglong sceneId, const QString& path);
    void handleChangeModel(int id, const QString& token, qulonglong modelId, const QString& path);
    void handleAddItem(int id, const QString& token, qulonglong sceneId, const QString& path);
    void handleResetPose(int id, const QString& token, qulonglong modelId);
    void handleResetMorvexParameterValues(int id, const QString& token, qulonglong modelId);
    void handleSetMorvexParameterValues(int id, const QString& token, qulonglong modelId,
                                        const QHash<QString, float>& values);
    // The library, removal, colours and hotkeys.
    void handleRegisterModel(int id, const QString& token, const QString& path, const QString& icon);
    void handleRemoveModel(int id, const QString& token, qulonglong modelId);
    void handleRemoveItem(int id, const QString& token, qulonglong itemId);
    void handleSetModelColor(int id, const QString& token, qulonglong modelId, const PluginApi::DrawableColor& color);
    void handleSetPartsColor(int id, const QString& token, qulonglong modelId, const QStringList& partIds,
                             const PluginApi::DrawableColor& color);
    void handleSetDrawablesColor(int id, const QString& token, qulonglong modelId, const QStringList& drawableIds,
                                 const PluginApi::DrawableColor& color);
    void handleTriggerModelHotkey(int id, const QString& token, qulonglong modelId, const QKeySequence& key);
    // What a model is made of and what it can play.
    void handleGetParts(int id, const QString& token, qulonglong modelId);
    void handleGetPartsTree(int id, const QString& token, qulonglong modelId);
    void handleGetDrawables(int id, const QString& token, qulonglong modelId);
    void handleGetMotions(int id, const QString& token, qulonglong modelId);
    void handleGetExpressions(int id, const QString& token, qulonglong modelId);
    // Values, motions and expressions. A plug-in's values enter a model as the source
    // "Plugin<token>".
    void handleSetVizaParameterValues(int id, const QString& token, qulonglong modelId,
                                      const QHash<QString, float>& values, bool overwrite, qlonglong time);
    void handleSetTrackingParameterValues(int id, const QString& token, const PluginApi::TrackingValues& values,
                                          qlonglong time);
    void handleStartMotion(int id, const QString& token, qulonglong modelId, const QString& path);
    void handleStopMotion(int id, const QString& token, qulonglong modelId);
    void handleStartExpression(int id, const QString& token, qulonglong modelId, const QString& path);
    void handleStopExpression(int id, const QString& token, qulonglong modelId, const QString& path);
    void handleStopAllExpressions(int id, const QString& token, qulonglong modelId);

    // The effects of every scene, in the core's scene order and per scene the targets
    // background, model, overall; the first match wins.
    QList<PluginApi::EffectInfo> effectInfos() const;
    // Null (InvalidEffectId answered) when no layer has the id.
    Qml::EffectLayer* findEffect(int id, qulonglong effectId);
    // Null (InvalidEffectGroupId answered) when no group has the id.
    Qml::EffectGroup* findEffectGroup(int id, qulonglong groupId);
    void handleGetEffects(int id, const QString& token);
    void handleGetEffectParameters(int id, const QString& token, qulonglong effectId);
    void handleSetEffectParameterValues(int id, const QString& token, qulonglong effectId,
                                        const QHash<QString, QJsonValue>& values);
    void handleGetEffectGroups(int id, const QString& token);
    void handleEnableEffectGroup(int id, const QString& token, qulonglong groupId);
    void handleDisableEffectGroup(int id, const QString& token, qulonglong groupId);

    // The events to subscribed, enabled and connected plug-ins, in row order.
    void sendCurrentSceneChanged();
    void sendCurrentModelChanged();
    // Builds the frame's values only when some enabled plug-in subscribed to frames.
    void sendFrameUpdated();
    void sendScenesChanged();
    void sendModelsChanged();
    void sendItemsChanged();
    // The launch button of a connected plug-in, enabled or not.
    void sendLaunchButtonClicked(int row);

    // Connects to the download manager of the core this manager belongs to.
    void bindDownloadManager() override;
    // New catalogues rebuild the download list, finished packages mark their row, the list's
    // downloads go to the download manager and its descriptions follow the language.
    void connectDownloadManager();
    // Rebuilt from the download manager's catalogue; a catalogue without plug-ins keeps the rows.
    void reloadDownloadList();
    // downloadRequested with the row's package address; nothing outside the list.
    void requestDownload(qsizetype row);
    // Deletes the row's install folder under the plug-ins folder, and nothing outside it.
    void removeDownloadedPlugin(qsizetype row);
    // The folder the row's program lies in, through the download manager's folder opener.
    void openDownloadDirectory(qsizetype row);
    // The folder of an installed plug-in's program, when that file exists.
    void openParentDirectory(qsizetype row);
    // The folder an official plug-in is installed in for its package file (empty when the
    // name would leave the plug-ins folder), and its program's path in it (empty when the
    // program would leave the install folder).
    static QString officialInstallFolder(const QString& file);
    static QString officialProgramPath(const QString& installFolder, const QString& program);
    // bindApiPluginManager with this manager.
    void bindToSettings(Settings* settings) override;
    QList<ApiPluginSetting> pluginSettings() const override;

signals:
    void listeningChanged(bool on);
    void portChanged(int port);
    void downloadRequested(const QUrl& url);

private:
    void connectAdapter();
    void connectCore();
    // The connections of the rows that are enabled and subscribed to the event, in row order.
    QList<PluginApi::Connection*> receivers(ApiPluginEvent event) const;
    bool subscribe(int id, const QString& token, ApiPluginEvent event, bool enabled);
    void notifyPluginEnabledChanged(int row);
    // The values of SetVizaParameterValues into one model.
    void giveValues(Model* model, const QString& token, const QHash<QString, float>& values, bool overwrite,
                    qlonglong time);

    struct Impl;
    std::unique_ptr<Impl> d;
};

// One effect target of a scene, as plug-ins see it. A null effect, group or layer adds and finds
// nothing. The layers come in the order colorize, blend colour, brightness, saturation, then the
// shader list; the groups colour correction, then shader list.
void appendEffectInfo(QList<PluginApi::EffectInfo>& infos, Qml::EffectLayer* layer, qulonglong sceneId,
                      const QString& target);
void collectEffects(QList<PluginApi::EffectInfo>& infos, Qml::Effect* effect, qulonglong sceneId,
                    const QString& target);
void collectEffectGroups(QList<PluginApi::EffectGroupInfo>& infos, Qml::Effect* effect, qulonglong sceneId,
                         const QString& target);
Qml::EffectLayer* findEffectLayer(qulonglong effectId, Qml::Effect* effect);
Qml::EffectGroup* findEffectGroup(qulonglong groupId, Qml::Effect* effect);

// The settings keep the plug-in API's listening state, its port and the installed plug-ins
// across runs: the stored plug-ins are added, the port set and listening started when the
// settings say so; later changes of the manager are stored. Nothing when either is null.
void bindApiPluginManager(Settings* settings, ApiPluginManager* plugins);

// The plug-in manager as the core makes it: (parent the core).
UpperPart<ApiPluginManagerPort, ApiPluginManager> createApiPluginManager(VizaCore* core);

} // namespace Vexalo::Orvena::Viza
