#pragma once
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "online/rooms/CollaborationManager.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza {
class Model;
class Scene;
class VizaCore;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

class CollaborationSourceList;
class CollaborationUserList;

// The collaboration screens' way into the rooms: it starts a session from the join window's
// input after checking it, chooses the model or the camera or phone that feeds the room, turns
// the manager's start failures and finish reasons into one signal each, and offers the room's
// users and the tracking sources as lists. Reports of an earlier session are dropped.
class CollaborationContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractListModel* userList READ userList NOTIFY userListChanged)
    Q_PROPERTY(QAbstractListModel* sourceList READ sourceList NOTIFY sourceListChanged)
    Q_PROPERTY(QStringList regionList READ regionList NOTIFY regionListChanged)
    Q_PROPERTY(QString region READ region WRITE setRegion NOTIFY regionChanged)
    Q_PROPERTY(QString localName READ localName NOTIFY localNameChanged)
    Q_PROPERTY(int localNo READ localNo NOTIFY localNoChanged)
    Q_PROPERTY(QString userNameSetting READ userNameSetting NOTIFY userNameSettingChanged)
    Q_PROPERTY(QString roomId READ roomId NOTIFY roomIdChanged)
    Q_PROPERTY(QString shareModelName READ shareModelName NOTIFY shareModelNameChanged)
    Q_PROPERTY(QString defaultRoomId READ defaultRoomId CONSTANT)
    Q_PROPERTY(QStringList sendModelList READ sendModelList NOTIFY sendModelListChanged)
    Q_PROPERTY(bool aiModelExcluded READ aiModelExcluded NOTIFY sendModelListChanged)
    Q_PROPERTY(int sendModelIndex READ sendModelIndex WRITE setSendModelIndex NOTIFY sendModelIndexChanged)
    Q_PROPERTY(int sendModelId READ sendModelId NOTIFY sendModelIndexChanged)
    Q_PROPERTY(int sourceIndex READ sourceIndex WRITE setSourceIndex NOTIFY sourceIndexChanged)
    Q_PROPERTY(bool joinUiShowing READ joinUiShowing WRITE setJoinUiShowing NOTIFY joinUiShowingChanged)
    Q_PROPERTY(bool roomUiShowing READ roomUiShowing WRITE setRoomUiShowing NOTIFY roomUiShowingChanged)
    Q_PROPERTY(bool collaborating READ collaborating NOTIFY collaboratingChanged)
    Q_PROPERTY(int maxUserName READ maxUserName CONSTANT)

public:
    explicit CollaborationContext(VizaCore* core, QObject* parent = nullptr);
    ~CollaborationContext() override;

    VizaCore* liveCore() const;

    QAbstractListModel* userList() const;
    QAbstractListModel* sourceList() const;
    QStringList regionList() const;
    QString region() const;
    void setRegion(const QString& region);
    QString localName() const;
    int localNo() const;
    QString userNameSetting() const;
    QString roomId() const;
    QString shareModelName() const;
    QString defaultRoomId() const { return QString(); }
    QStringList sendModelList() const;
    bool aiModelExcluded() const;
    int sendModelIndex() const;
    void setSendModelIndex(int index);
    int sendModelId() const;
    int sourceIndex() const;
    void setSourceIndex(int index);
    bool joinUiShowing() const { return joinShowing; }
    void setJoinUiShowing(bool showing);
    bool roomUiShowing() const { return roomShowing; }
    void setRoomUiShowing(bool showing);
    bool collaborating() const;
    int maxUserName() const { return 16; }

    // Checks the join window's input and hands a start to the manager; false (after a message
    // box for the user's own mistakes) when nothing was started. An empty room creates one.
    Q_INVOKABLE bool startCollaboration(const QString& room, const QString& userName, int srcCameraIndex,
                                        int shareModelId);
    Q_INVOKABLE void reset();
    Q_INVOKABLE void finishCollaboration();
    // Shows a collaborator's model in the current scene, or in a new window of its own.
    Q_INVOKABLE void displayCollaborationModel(int userNo, bool visible, bool newWindow);
    Q_INVOKABLE void setTargetSceneId(int id);
    Q_INVOKABLE bool canStart() const;
    Q_INVOKABLE int startSession();

public slots:
    void updateUserList();

signals:
    void userListChanged();
    void sourceListChanged(QAbstractListModel* list);
    void regionListChanged();
    void regionChanged();
    void localNameChanged();
    void localNoChanged();
    void userNameSettingChanged(const QString& name);
    void roomIdChanged(const QString& roomId);
    void shareModelNameChanged(const QString& name);
    void sendModelListChanged();
    void sendModelIndexChanged(int index);
    void sourceIndexChanged(int index);
    void joinUiShowingChanged(bool showing);
    void roomUiShowingChanged(bool showing);
    void collaboratingChanged(bool collaborating);

    void started(int session);
    void startFailed(int session);
    void startFailedToNoServer(int session);
    void startFailedToMaxRoomUser(int session);
    void startFailedToJoin(int session);
    void startFailedToCreate(int session);
    void startFailedToRoom(int session);
    void startFailedToMaxServerUser(int session);
    void startFailedToRoomIdExists(int session);
    void startFailedToRoomIdNotExists(int session);

    void disconnected(int session);
    void disconnectedForReset(int session);
    void disconnectedForDeveloper(int session);
    void disconnectedUnexpectedly(int session);

    // A scene window closed; no is the participant whose model it showed, or -1.
    void mainWindowClosed(int no);

private:
    CollaborationManager* manager() const;
    Scene* targetScene() const;
    QList<Model*> sendModelCandidates() const;
    Model* selectedSendModel() const;
    QString displayName(const Model* model) const;
    // The event belongs to the session now current; otherwise it is logged as `what` and dropped.
    bool sessionMatches(SessionId session, const char* what) const;
    void refreshSendModels();
    void onStarted(SessionId session);
    void onStartFailed(SessionId session, CollaborationManager::StartError error);
    void onFinished(SessionId session, CollaborationManager::FinishReason reason);
    void onUpdateFailed(SessionId session, CollaborationManager::UpdateError error);
    void showError(const char* text);

    QPointer<VizaCore> core;
    bool joinShowing = false;
    bool roomShowing = false;
    qint64 chosenSendModelId = -1;
    qint64 targetSceneId = -1;
    QtEx::DeferredMessageBox errorNotice;
};

} // namespace Vexalo::Orvena::Viza::Qml
