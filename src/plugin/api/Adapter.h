#pragma once
#include <chrono>
#include <functional>
#include <memory>

#include <QHash>
#include <QJsonDocument>
#include <QJsonValue>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "plugin/api/Message.h"
#include "plugin/api/Records.h"

namespace Vexalo::Orvena::PluginApi {

struct Connection;

// Between the plug-in connections and the plug-in manager: every received message becomes
// exactly one request signal, one delayed answer (DelayTest) or one error, numbered with a
// request id; every answer slot sends one message back on the connection the request came on,
// with the request's own "Id" and Method. It knows nothing of the application.
class Adapter : public QObject
{
    Q_OBJECT
public:
    // Unanswered requests one connection may have; the next message closes it (1008).
    static constexpr int maxPendingPerConnection = 1024;
    // RegisterPlugin requests one connection may make, and all connections in one minute.
    static constexpr int maxRegistrationsPerConnection = 8;
    static constexpr int maxRegistrationsPerMinute = 32;

    explicit Adapter(QObject* parent = nullptr);
    ~Adapter() override;

    // One received text frame, already parsed (text that is not JSON arrives as a null
    // document). True when a request signal was emitted or a delay test started.
    bool handleMessage(Connection* connection, const QJsonDocument& document);
    // One received text frame as UTF-8, answered as handleMessage answers its document. A
    // plug-in's tracking values, sent many times a second, are read straight from the text.
    bool handleText(Connection* connection, const QByteArray& text);

    // The frame event to every subscriber, its text written once for all of them.
    void notifyFrameUpdated(const QList<Connection*>& connections, const FrameData& frame);

    // The connection's report of a message it sent; messageSent's text is built only while
    // something listens to it.
    void reportSent(const QString& token, const QJsonDocument& document);
    void reportSent(const QString& token, const QByteArray& compactJson);

    // The monotonic clock of the registration limit (tests step it); milliseconds.
    void setClock(std::function<std::chrono::milliseconds()> clock);

signals:
    void messageReceived(const QString& token, const QString& text);
    void messageSent(const QString& token, const QString& text);

    void registerPluginRequested(int id, const Vexalo::Orvena::PluginApi::PluginInfo& info);
    void establishConnectionRequested(int id, const Vexalo::Orvena::PluginApi::PluginInfo& info);

    void disconnected(const QString& token);

    void getConnectionStatusRequested(int id, const QString& token);

    void registerPluginPathRequested(int id, const QString& token, const QString& path);

    void notifyCurrentSceneChangedRequested(int id, const QString& token, bool enabled);
    void notifyCurrentModelChangedRequested(int id, const QString& token, bool enabled);
    void notifyFrameUpdatedRequested(int id, const QString& token, bool enabled);
    void notifyScenesChangedRequested(int id, const QString& token, bool enabled);
    void notifyModelsChangedRequested(int id, const QString& token, bool enabled);
    void notifyItemsChangedRequested(int id, const QString& token, bool enabled);

    void getVizaParametersRequested(int id, const QString& token);
    void getVizaParameterValuesRequested(int id, const QString& token, qulonglong modelId, const QStringList& paramIds);
    void setVizaParameterValuesRequested(int id, const QString& token, qulonglong modelId,
                                         const QHash<QString, float>& values, bool overwrite, qlonglong time);
    void insertVizaParametersRequested(int id, const QString& token,
                                       const QList<Vexalo::Orvena::PluginApi::VizaParameterInfo>& parameters);
    void getMorvexParametersRequested(int id, const QString& token, qulonglong modelId);
    void getMorvexParameterValuesRequested(int id, const QString& token, qulonglong modelId,
                                           const QStringList& paramIds);
    void setMorvexParameterValuesRequested(int id, const QString& token, qulonglong modelId,
                                           const QHash<QString, float>& values);
    void resetMorvexParameterValuesRequested(int id, const QString& token, qulonglong modelId);
    void setTrackingParameterValuesRequested(int id, const QString& token, const QHash<QString, float>& values,
                                             qlonglong time);
    // The same request with its values as they are read, for a receiver that keeps the places of
    // their ids (see TrackingValues); emitted after the table form, which is built only while
    // something is connected to it.
    void trackingValuesRequested(int id, const QString& token, const Vexalo::Orvena::PluginApi::TrackingValues& values,
                                 qlonglong time);

    void getScenesRequested(int id, const QString& token);
    void getCurrentSceneIdRequested(int id, const QString& token);

    void getRegisteredModelsRequested(int id, const QString& token);
    void getRegisteredModelIconsRequested(int id, const QString& token, const QStringList& modelPaths);
    void registerModelRequested(int id, const QString& token, const QString& path, const QString& icon);
    void addModelRequested(int id, const QString& token, qulonglong sceneId, const QString& path);
    void changeModelRequested(int id, const QString& token, qulonglong modelId, const QString& path);
    void removeModelRequested(int id, const QString& token, qulonglong modelId);
    void getModelsRequested(int id, const QString& token);
    void getCurrentModelIdRequested(int id, const QString& token);
    void setModelColorRequested(int id, const QString& token, qulonglong modelId,
                                const Vexalo::Orvena::PluginApi::DrawableColor& color);
    void getPartsTreeRequested(int id, const QString& token, qulonglong modelId);
    void getPartsRequested(int id, const QString& token, qulonglong modelId);
    void setPartsColorRequested(int id, const QString& token, qulonglong modelId, const QStringList& partIds,
                                const Vexalo::Orvena::PluginApi::DrawableColor& color);
    void getDrawablesRequested(int id, const QString& token, qulonglong modelId);
    void setDrawablesColorRequested(int id, const QString& token, qulonglong modelId, const QStringList& drawableIds,
                                    const Vexalo::Orvena::PluginApi::DrawableColor& color);
    void triggerModelHotkeyRequested(int id, const QString& token, qulonglong modelId, const QKeySequence& key);
    void moveModelRequested(int id, const QString& token, qulonglong modelId,
                            const Vexalo::Orvena::PluginApi::Transition& transition);
    void resetPoseRequested(int id, const QString& token, qulonglong modelId);

    void getMotionsRequested(int id, const QString& token, qulonglong modelId);
    void startMotionRequested(int id, const QString& token, qulonglong modelId, const QString& path);
    void stopMotionRequested(int id, const QString& token, qulonglong modelId);
    void getExpressionsRequested(int id, const QString& token, qulonglong modelId);
    void startExpressionRequested(int id, const QString& token, qulonglong modelId, const QString& path);
    void stopExpressionRequested(int id, const QString& token, qulonglong modelId, const QString& path);
    void stopAllExpressionsRequested(int id, const QString& token, qulonglong modelId);

    void getRegisteredItemsRequested(int id, const QString& token);
    void addItemRequested(int id, const QString& token, qulonglong sceneId, const QString& path);
    void removeItemRequested(int id, const QString& token, qulonglong itemId);
    void getItemsRequested(int id, const QString& token);
    void moveItemRequested(int id, const QString& token, qulonglong itemId,
                           const Vexalo::Orvena::PluginApi::Transition& transition);

    void getEffectsRequested(int id, const QString& token);
    void getEffectParametersRequested(int id, const QString& token, qulonglong effectId);
    void setEffectParameterValuesRequested(int id, const QString& token, qulonglong effectId,
                                           const QHash<QString, QJsonValue>& values);
    void getEffectGroupsRequested(int id, const QString& token);
    void enableEffectGroupRequested(int id, const QString& token, qulonglong groupId);
    void disableEffectGroupRequested(int id, const QString& token, qulonglong groupId);

public slots:
    void sendInvalidApiError(int id);
    void sendUnsupportedVersionError(int id);
    void sendInvalidTypeError(int id);
    void sendInvalidMethodError(int id);
    void sendInvalidPluginNameError(int id);
    void sendInvalidTokenError(int id);
    void sendInvalidDataError(int id);
    void sendInvalidPluginPathError(int id);
    void sendNotImplementedError(int id);
    void sendPluginDisabledError(int id);
    void sendCurrentSceneUnavailable(int id);
    void sendCurrentModelUnavailable(int id);

    void sendInvalidSceneIdError(int id, qulonglong sceneId);
    void sendInvalidModelIdError(int id, qulonglong modelId);
    void sendInvalidItemIdError(int id, qulonglong itemId);

    void sendInvalidModelPathError(int id, const QString& path);
    void sendInvalidItemPathError(int id, const QString& path);
    void sendInvalidMotionPath(int id, const QString& path);
    void sendInvalidExpressionPath(int id, const QString& path);

    void sendInvalidEffectIdError(int id, qulonglong effectId);
    void sendInvalidEffectGroupIdError(int id, qulonglong groupId);

    void respondRegisterPlugin(int id, const QString& token);
    void respondEstablishConnection(int id, const QString& token, bool enabled);
    void respondGetConnectionStatus(int id, bool established, bool enabled);
    void respondRegisterPluginPath(int id);
    void respondDelayTest(int id);

    void notifyLaunchButtonClicked(Vexalo::Orvena::PluginApi::Connection* connection);
    void notifyEnabledChanged(Vexalo::Orvena::PluginApi::Connection* connection, bool enabled);

    void respondNotifyCurrentSceneChanged(int id);
    void respondNotifyCurrentModelChanged(int id);
    void respondNotifyFrameUpdated(int id);
    void respondNotifyScenesChanged(int id);
    void respondNotifyModelsChanged(int id);
    void respondNotifyItemsChanged(int id);

    void notifyCurrentSceneChanged(Vexalo::Orvena::PluginApi::Connection* connection, qulonglong sceneId);
    void notifyCurrentModelChanged(Vexalo::Orvena::PluginApi::Connection* connection, qulonglong modelId);
    void notifyFrameUpdated(Vexalo::Orvena::PluginApi::Connection* connection,
                            const Vexalo::Orvena::PluginApi::FrameData& frame);
    void notifyScenesChanged(Vexalo::Orvena::PluginApi::Connection* connection,
                             const QList<Vexalo::Orvena::PluginApi::SceneInfo>& scenes);
    void notifyModelsChanged(Vexalo::Orvena::PluginApi::Connection* connection,
                             const QList<Vexalo::Orvena::PluginApi::ModelInfo>& models);
    void notifyItemsChanged(Vexalo::Orvena::PluginApi::Connection* connection,
                            const QList<Vexalo::Orvena::PluginApi::ItemInfo>& items);

    void respondGetVizaParameters(int id, const QList<Vexalo::Orvena::PluginApi::VizaParameterInfo>& parameters);
    void respondGetVizaParameterValues(int id, const QHash<QString, float>& values);
    void respondSetVizaParameterValues(int id);
    void respondInsertVizaParameters(int id);
    void respondGetMorvexParameters(int id, const QList<Vexalo::Orvena::PluginApi::MorvexParameterInfo>& parameters);
    void respondGetMorvexParameterValues(int id, const QHash<QString, float>& values);
    void respondSetMorvexParameterValues(int id);
    void respondResetMorvexParameterValues(int id);
    void respondSetTrackingParameterValues(int id);
    void respondGetScenes(int id, const QList<Vexalo::Orvena::PluginApi::SceneInfo>& scenes);
    void respondGetCurrentSceneId(int id, qulonglong sceneId);
    void respondGetRegisteredModels(int id, const QList<Vexalo::Orvena::PluginApi::RegisteredModelInfo>& models);
    void respondGetRegisteredModelIcons(int id, const QList<Vexalo::Orvena::PluginApi::RegisteredModelIcon>& icons);
    void respondRegisterModel(int id, const QString& path);
    void respondAddModel(int id, qulonglong modelId);
    void respondChangeModel(int id, qulonglong modelId);
    void respondRemoveModel(int id);
    void respondGetModels(int id, const QList<Vexalo::Orvena::PluginApi::ModelInfo>& models);
    void respondGetCurrentModelId(int id, qulonglong sceneId, qulonglong modelId);
    void respondSetModelColor(int id);
    void respondGetPartsTree(int id, const Vexalo::Orvena::PluginApi::PartsTreeNode& root);
    void respondGetParts(int id, const QList<Vexalo::Orvena::PluginApi::PartInfo>& parts);
    void respondSetPartsColor(int id);
    void respondGetDrawables(int id, const QList<Vexalo::Orvena::PluginApi::DrawableInfo>& drawables);
    void respondSetDrawablesColor(int id);
    void respondTriggerModelHotkey(int id);
    void respondMoveModel(int id);
    void respondResetPose(int id);
    void respondGetMotions(int id, const QList<Vexalo::Orvena::PluginApi::MotionInfo>& motions);
    void respondStartMotion(int id);
    void respondStopMotion(int id);
    void respondGetExpressions(int id, const QList<Vexalo::Orvena::PluginApi::ExpressionInfo>& expressions);
    void respondStartExpression(int id);
    void respondStopExpression(int id);
    void respondStopAllExpressions(int id);
    void respondGetRegisteredItems(int id, const QList<Vexalo::Orvena::PluginApi::RegisteredItemInfo>& items);
    void respondAddItem(int id, const QString& itemId);
    void respondRemoveItem(int id);
    void respondGetItems(int id, const QList<Vexalo::Orvena::PluginApi::ItemInfo>& items);
    void respondMoveItem(int id);
    void respondGetEffects(int id, const QList<Vexalo::Orvena::PluginApi::EffectInfo>& effects);
    void respondGetEffectParameters(int id, const QList<Vexalo::Orvena::PluginApi::EffectParameterInfo>& parameters);
    void respondSetEffectParameterValues(int id);
    void respondGetEffectGroups(int id, const QList<Vexalo::Orvena::PluginApi::EffectGroupInfo>& groups);
    void respondEnableEffectGroup(int id);
    void respondDisableEffectGroup(int id);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The request id after `last`: one more, past the largest int back to 1, skipping every id
// for which `pending` says an answer is still awaited.
int nextRequestId(int last, const std::function<bool(int)>& pending);

} // namespace Vexalo::Orvena::PluginApi
