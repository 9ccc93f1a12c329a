// viza-room-peer: another user in a room, scripted. It drives a room client over the real kit
// and prints every signal and the outcome of every step as one JSON line on standard output.
//
//   viza-room-peer [--server HOST:PORT] [--app-id GUID] [--name NAME] [--share] [--region CODE]
//                  [--download-base URL] [--timeout MS] [--manager] [--core] [--kit] [--storage URL]
//                  [--landmarks DIR] [STEP ...]
//
// --storage is the file storage's address (the key its uploads carry comes from the environment
// variable VIZA_STORAGE_KEY, so that it shows in no process list). --landmarks is the folder
// whose mediapipe/ holds the landmark library and its configurations, in place of the
// program's own folder.
//
// SIGTERM quits as the program does (shared parts are removed on the way out).
//
// The steps of the command line run in order; then steps are read from standard input, one a
// line, until it closes. Steps that wait end when their answer arrives or after the timeout:
//   connect | create [ID] | join ID | leave | disconnect | force-disconnect
//   wait-users N | wait-signal NAME | sleep MS | dump | quit
//   busy MS EVERY (from now on holds its thread for MS milliseconds every EVERY milliseconds,
//                  as a program's GUI thread that stands in drawing its windows; "busy 0" ends it)
//   frame | notify | request-model N | request-item N | item-urls URL... | model-urls N URL...
//   repeat COUNT EVERY STEP[;STEP...] (runs the steps COUNT times, a round every EVERY
//                  milliseconds, 0 as fast as they go; only failures and the end print a line)
// With --kit the peer is a bare client of the room kit, as another program could be, without the
// program's room client; "connect", "create [ID]", "join ID", "leave", "sleep", "quit" and
// "repeat" work as above, its reports print as "kit.<callback>", and
//   property BYTES (sets its property "blob" to a new text of BYTES characters)
//   event CODE BYTES (raises a reliable event of that code to everybody else, a byte array of
//                     BYTES as its content)
// With --manager a collaboration manager (without a live core) owns the room client and ticks
// it; its signals print as "manager.<signal>", and these steps drive it:
//   start [ID] (a new room without ID; waits for started, startFailed or finished)
//   finish | reset | manager-dump | wait-users N (the manager's list)
//   share PATH [ID] (a model session offering the model at PATH, sent with a fixed matrix;
//                    waits as start does)
//   item PATH ID (offers the file at PATH as the item of image id ID on the shared model)
//   save-model N FILE (writes user N's received model archive)
// "frame", "request-model N" and "request-item N" then go through the manager, and every other
// user gets a receive source whose enabledChanged prints.
// With --core the manager is that of a live core without windows (the offscreen platform, the
// settings in the home it is given); "start [ID]" starts a camera session there, and
//   load PATH (adds the model at PATH to the current scene; prints its id)
//   show N (shows user N's model in the current scene, as the user list's button does)
//   wait-shown N ITEMS (until the current scene holds user N's model and ITEMS items; from
//                       then on the copies' collaborationExpired prints as
//                       "model.collaborationExpired")
//   hold ID FRACTION (keeps every parameter of model ID but the physics outputs at FRACTION
//                     of its range, over its settings and motions)
//   attach ID PATH (adds the picture at PATH to the current scene, pinned to model ID; prints
//                   the item's id)
//   detach ITEM | delete ITEM (unpins item ITEM from its model, or removes it from the scene)
//   move ID DX DY (moves model ID by DX, DY in the view)
//   wait-items N (until the current scene holds N items)
//   where user N (prints the local matrix of this scene's copy of user N's model and, for each
//                 item received from user N, its link id, visibility and transform matrix)
//   start-camera CAMERA [ROOM] (a camera session that sends the face the camera of id CAMERA
//                               shows; waits as start does)
//   track ID CAMERA | follow ID N (model ID takes its face from the camera of id CAMERA, or
//                                  from user N, without idle motions)
//   record ID PARAMETER MS | record user N PARAMETER MS (prints the value of the parameter, of
//                           model ID or of this scene's copy of user N's model, after each frame
//                           for MS milliseconds, each with the wall clock's milliseconds)
//   values ID | values user N (prints the parameter values, with their ranges and whether
//                              physics writes them, of model ID or of this scene's copy of user
//                              N's model)
// put models into the core's scenes and show those of others.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QSaveFile>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <QNetworkAccessManager>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "framework/FrameworkStartup.h"
#include "framework/model/Parameter.h"
#include "online/collaboration/CollaborationReceiveSource.h"
#include "online/model_uploader/FileApiManager.h"
#include "online/rooms/CollaborationManager.h"
#include "online/rooms/PhotonServer.h"
#include "online/rooms/RoomService.h"
#include "roomkit/LoadBalancing.h"
#include "tracking/capture/CameraInfoModel.h"
#include "tracking/mediapipe/ModelFiles.h"

using Vexalo::Orvena::Photon::FrameData;
using Vexalo::Orvena::Photon::PhotonServer;
using Vexalo::Orvena::Viza::CollaborationManager;
using Vexalo::Orvena::Viza::CollaborationReceiveSource;

namespace {

void print(const QJsonObject& line)
{
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

template <class Enum>
QString key(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(static_cast<int>(value)));
}

QJsonArray urlArray(const QList<QUrl>& urls)
{
    QJsonArray out;
    for (const QUrl& url : urls)
        out.append(url.toString());
    return out;
}

QJsonArray matrixArray(const QMatrix4x4& matrix)
{
    QJsonArray out;
    for (int i = 0; i < 16; ++i)
        out.append(static_cast<double>(matrix.constData()[i]));
    return out;
}

// What a shared model and its items are placed with: no identity, so a receiver that loses it
// shows.
QMatrix4x4 sharedMatrix()
{
    QMatrix4x4 matrix;
    matrix.translate(0.25f, -0.5f);
    return matrix;
}

QMatrix4x4 itemMatrix()
{
    QMatrix4x4 matrix;
    matrix.translate(0.1f, 0.2f);
    matrix.scale(0.5f);
    return matrix;
}

// A manager whose start the peer calls itself: it has no send source to start with.
struct Manager : CollaborationManager
{
    using CollaborationManager::CollaborationManager;
    using CollaborationManager::startNetwork;
};

// The bare kit's client and its reports, each printed.
struct KitPeer : ExitGames::LoadBalancing::Listener
{
    explicit KitPeer(std::function<void(const char*, QJsonObject)> report)
        : report(std::move(report)),
          client(*this, Vexalo::Orvena::Photon::roomService().applicationId, QStringLiteral("1.5"),
                 ExitGames::LoadBalancing::ClientConstructOptions(0, false, 1, false, 1))
    {}
    void onAvailableRegions(const std::vector<QString>& regions, const std::vector<QString>&) override
    {
        client.selectRegion(regions.empty() ? QString() : regions.front());
    }
    void connectionErrorReturn(int code) override { report("kit.connectionError", {{"code", code}}); }
    void serverErrorReturn(int code) override { report("kit.serverError", {{"code", code}}); }
    void createRoomReturn(int no, const ExitGames::Common::Hashtable&, const ExitGames::Common::Hashtable&, int code,
                          const QString&) override
    {
        report("kit.joined", {{"no", no}, {"code", code}});
    }
    void joinRoomReturn(int no, const ExitGames::Common::Hashtable&, const ExitGames::Common::Hashtable&, int code,
                        const QString&) override
    {
        report("kit.joined", {{"no", no}, {"code", code}});
    }
    void leaveRoomReturn(int code, const QString&) override { report("kit.left", {{"code", code}}); }

    std::function<void(const char*, QJsonObject)> report;
    ExitGames::LoadBalancing::Client client;
    int properties = 0;
};

class Peer : public QObject
{
public:
    Peer(QString name, bool share, int timeoutMs, bool managed, bool withCore, bool bare)
        : name(std::move(name)),
          share(share),
          timeoutMs(timeoutMs)
    {
        if (bare) {
            kit = std::make_unique<KitPeer>(
                [this](const char* signal, QJsonObject fields) { emitSignal(signal, std::move(fields)); });
        } else if (withCore) {
            core = std::make_unique<Vexalo::Orvena::Viza::VizaCore>(&network);
            manager = core->collaborationManager();
        } else if (managed) {
            ownManager = std::make_unique<Manager>(&network, &files);
            manager = ownManager.get();
        }
        if (manager) {
            server = manager->findChild<PhotonServer*>();
            watchManager();
        } else if (!kit) {
            ownServer = std::make_unique<PhotonServer>();
            server = ownServer.get();
        }
        if (server)
            watch();
        if (core) {
            // The core's frames, as the program's frame timer runs them: the scenes update, the
            // shared model's state is captured and received copies take theirs.
            frames.setInterval(16);
            connect(&frames, &QTimer::timeout, this, [this] {
                core->update(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
                if (afterFrame)
                    afterFrame();
            });
            frames.start();
        }
        ticker.setInterval(33);
        connect(&ticker, &QTimer::timeout, this, [this] {
            // A manager ticks its room client on its own clock.
            if (kit)
                kit->client.service();
            else if (!manager)
                server->update();
            check();
        });
        ticker.start();
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, this, [this] {
            print({{"step", current}, {"ok", false}, {"error", "timeout"}});
            failed = true;
            done = nullptr;
            QTimer::singleShot(0, this, &Peer::next);
        });
    }

    void configure(const QString& region, const QString& downloadBase)
    {
        if (!server)
            return;
        if (!region.isEmpty())
            server->setRegion(region);
        // A manager bounds the links by its storage's address unless told otherwise.
        if (!manager || !downloadBase.isEmpty())
            server->setAllowedDownloadBase(QUrl(downloadBase));
    }
    void add(const QString& step) { steps.push_back(step); }
    void inputClosed()
    {
        inputOpen = false;
        if (!done)
            QTimer::singleShot(0, this, &Peer::next);
    }
    void start() { QTimer::singleShot(0, this, &Peer::next); }
    void stepArrived()
    {
        if (!done)
            QTimer::singleShot(0, this, &Peer::next);
    }

private:
    void emitSignal(const char* signal, QJsonObject fields = {})
    {
        fields.insert(QStringLiteral("signal"), QString::fromLatin1(signal));
        print(fields);
        lastSignal = QString::fromLatin1(signal);
        if (lastSignal == QLatin1String("manager.started") || lastSignal == QLatin1String("manager.startFailed") ||
            lastSignal == QLatin1String("manager.finished"))
            sessionEnded = lastSignal;
        check();
    }

    QJsonArray users() const
    {
        QJsonArray out;
        for (int i = 0; i < server->otherUserCount(); ++i)
            out.append(QJsonObject{{"no", server->playerNoAt(i)},
                                   {"name", server->userNameAt(i)},
                                   {"shareModel", server->sharesModelAt(i)}});
        return out;
    }

    void watch()
    {
        connect(server, &PhotonServer::stateChanged, this, [this](PhotonServer::State s) {
            emitSignal("stateChanged", {{"state", key(s)}});
        });
        connect(server, &PhotonServer::regionChanged, this, [this](const QString& r) {
            emitSignal("regionChanged", {{"region", r}});
        });
        connect(server, &PhotonServer::clusterChanged, this, [this](const QString& c) {
            emitSignal("clusterChanged", {{"cluster", c}});
        });
        connect(server, &PhotonServer::currentlyJoinedRoomNameChanged, this, [this](const QString& r) {
            emitSignal("currentlyJoinedRoomNameChanged", {{"room", r}});
        });
        connect(server, &PhotonServer::otherUsersChanged, this, [this] {
            emitSignal("otherUsersChanged", {{"users", users()}});
        });
        connect(server, &PhotonServer::localUserChanged, this, [this] {
            emitSignal("localUserChanged", {{"no", server->localPlayerNo()}, {"name", server->localUserName()}});
        });
        connect(server, &PhotonServer::serverConnected, this, [this] {
            emitSignal("serverConnected", {{"region", server->region()}, {"cluster", server->cluster()}});
        });
        connect(server, &PhotonServer::serverConnectionFailed, this, [this](PhotonServer::ServerConnectionError e) {
            emitSignal("serverConnectionFailed", {{"error", key(e)}});
        });
        connect(server, &PhotonServer::roomJoined, this, [this] {
            emitSignal("roomJoined", {{"room", server->roomName()}, {"no", server->localPlayerNo()}});
        });
        connect(server, &PhotonServer::roomJoiningFailed, this, [this](PhotonServer::RoomError e) {
            emitSignal("roomJoiningFailed", {{"error", key(e)}});
        });
        connect(server, &PhotonServer::roomLeft, this, [this] { emitSignal("roomLeft"); });
        connect(server, &PhotonServer::roomLeavingFailed, this, [this](PhotonServer::RoomError e) {
            emitSignal("roomLeavingFailed", {{"error", key(e)}});
        });
        connect(server, &PhotonServer::serverDisconnected, this, [this] { emitSignal("serverDisconnected"); });
        connect(server, &PhotonServer::errorOccurred, this, [this](PhotonServer::UpdateError e) {
            emitSignal("errorOccurred", {{"error", key(e)}});
        });
        connect(server, &PhotonServer::otherUserJoined, this, [this](int no) {
            emitSignal("otherUserJoined", {{"no", no}});
        });
        connect(server, &PhotonServer::otherUserLeft, this, [this](int no) {
            emitSignal("otherUserLeft", {{"no", no}});
        });
        connect(server, &PhotonServer::frameDataReceived, this, [this](int no, const FrameData& frame) {
            QJsonArray floats;
            for (float f : frame.floatValues)
                floats.append(f);
            emitSignal("frameDataReceived", {{"no", no},
                                             {"type", frame.type},
                                             {"revision", frame.revision},
                                             {"floatSize", frame.floatChanges.size()},
                                             {"floats", floats}});
        });
        connect(server, &PhotonServer::modelUrlReceived, this,
                [this](int no, int linkId, const QList<QUrl>& urls, const QMatrix4x4&) {
                    emitSignal("modelUrlReceived", {{"no", no}, {"linkId", linkId}, {"urls", urlArray(urls)}});
                });
        connect(server, &PhotonServer::itemUrlReceived, this,
                [this](int no, int linkId, const QList<QUrl>& urls, const QMatrix4x4&) {
                    emitSignal("itemUrlReceived", {{"no", no}, {"linkId", linkId}, {"urls", urlArray(urls)}});
                });
        connect(server, &PhotonServer::shareModelUrlRequested, this, [this](int no) {
            emitSignal("shareModelUrlRequested", {{"no", no}});
        });
        connect(server, &PhotonServer::shareItemUrlsRequested, this, [this](int no) {
            emitSignal("shareItemUrlsRequested", {{"no", no}});
        });
        connect(server, &PhotonServer::modelChangedNotified, this, [this](int no) {
            emitSignal("modelChangedNotified", {{"no", no}});
        });
        connect(server, &PhotonServer::serverErrorReceived, this, [this](int code) {
            emitSignal("serverErrorReceived", {{"code", code}});
        });
    }

    void watchManager()
    {
        CollaborationManager* m = manager;
        auto managerSignal = [this](const char* signal, QJsonObject fields = {}) {
            emitSignal(QByteArray("manager.").append(signal).constData(), std::move(fields));
        };
        connect(m, &CollaborationManager::networkStateNameChanged, this, [managerSignal, m] {
            managerSignal("networkStateNameChanged", {{"state", m->networkStateName()}});
        });
        connect(m, &CollaborationManager::started, this, [managerSignal](int session, const QString& room) {
            managerSignal("started", {{"session", session}, {"room", room}});
        });
        connect(m, &CollaborationManager::startFailed, this,
                [managerSignal](int session, CollaborationManager::StartError error) {
                    managerSignal("startFailed", {{"session", session}, {"error", key(error)}});
                });
        connect(m, &CollaborationManager::finished, this,
                [managerSignal](int session, CollaborationManager::FinishReason reason) {
                    managerSignal("finished", {{"session", session}, {"reason", key(reason)}});
                });
        connect(m, &CollaborationManager::updateFailed, this,
                [managerSignal](int session, CollaborationManager::UpdateError error) {
                    managerSignal("updateFailed", {{"session", session}, {"error", key(error)}});
                });
        connect(m, &CollaborationManager::otherUsersChanged, this, [this, managerSignal, m] {
            QJsonArray list;
            for (int i = 0; i < m->otherUserCount(); ++i) {
                const int no = m->userNo(i);
                list.append(QJsonObject{{"no", no}, {"name", m->userName(i)}});
                if (!receivers.contains(no)) {
                    auto* source = new CollaborationReceiveSource(nullptr, no, this);
                    receivers.insert(no, source);
                    connect(source, &CollaborationReceiveSource::enabledChanged, this, [this, no](bool enabled) {
                        emitSignal("enabledChanged", {{"no", no}, {"enabled", enabled}});
                    });
                }
            }
            managerSignal("otherUsersChanged", {{"users", list}});
        });
        connect(m, &CollaborationManager::collaboratingChanged, this, [managerSignal](bool on) {
            managerSignal("collaboratingChanged", {{"collaborating", on}});
        });
        connect(m, &CollaborationManager::frameDataReceived, this, [managerSignal](int no, const FrameData& frame) {
            managerSignal("frameDataReceived",
                          {{"no", no}, {"type", frame.type}, {"floats", frame.floatValues.size()}});
        });
        connect(m, &CollaborationManager::frameDataSent, this, [managerSignal] { managerSignal("frameDataSent"); });
        connect(m, &CollaborationManager::modelRequested, this,
                [managerSignal](int no) { managerSignal("modelRequested", {{"no", no}}); });
        connect(m, &CollaborationManager::receiveModelStarted, this,
                [managerSignal](int no) { managerSignal("receiveModelStarted", {{"no", no}}); });
        connect(m, &CollaborationManager::receiveModelProgressChanged, this, [managerSignal](int no, int progress) {
            managerSignal("receiveModelProgressChanged", {{"no", no}, {"progress", progress}});
        });
        connect(m, &CollaborationManager::vexaloModelReceived, this,
                [managerSignal](int no, const QByteArray& zip, const QMatrix4x4& matrix) {
                    managerSignal("vexaloModelReceived",
                                  {{"no", no}, {"size", zip.size()}, {"matrix", matrixArray(matrix)}});
                });
        connect(m, &CollaborationManager::itemReceived, this,
                [managerSignal](int no, int linkId, const QByteArray& zip, const QMatrix4x4& matrix) {
                    managerSignal("itemReceived", {{"no", no},
                                                   {"linkId", linkId},
                                                   {"size", zip.size()},
                                                   {"matrix", matrixArray(matrix)}});
                });
        connect(m, &CollaborationManager::uploadFailed, this, [managerSignal](CollaborationManager::ModelError error) {
            managerSignal("uploadFailed", {{"error", key(error)}});
        });
        connect(m, &CollaborationManager::downloadFailed, this,
                [managerSignal](int no, CollaborationManager::ModelError error) {
                    managerSignal("downloadFailed", {{"no", no}, {"error", key(error)}});
                });
    }

    // Waits until `until` holds; the step's outcome is `ok` of the state it ends in.
    void waitFor(std::function<bool()> until, std::function<bool()> ok)
    {
        done = [until, ok]() -> std::optional<bool> {
            if (until())
                return ok();
            return std::nullopt;
        };
        deadline.start(timeoutMs);
        check();
    }

    void check()
    {
        if (!done)
            return;
        if (const auto result = done()) {
            done = nullptr;
            deadline.stop();
            if (!repeat || !*result)
                print({{"step", current}, {"ok", *result}});
            failed = failed || !*result;
            if (repeat)
                repeat->failed += !*result;
            QTimer::singleShot(0, this, &Peer::next);
        }
    }

    void finish(bool ok, const QString& error = {})
    {
        QJsonObject line{{"step", current}, {"ok", ok}};
        if (!error.isEmpty())
            line.insert(QStringLiteral("error"), error);
        // A repeated step prints only when it fails; the round's end says how many went.
        if (!repeat || !ok)
            print(line);
        failed = failed || !ok;
        if (repeat)
            repeat->failed += !ok;
        QTimer::singleShot(0, this, &Peer::next);
    }

    void next()
    {
        if (done)
            return;
        if (repeat && repeat->steps.empty()) {
            if (++repeat->rounds >= repeat->count) {
                const Repeat ended = *std::exchange(repeat, std::nullopt);
                current = ended.step;
                print({{"step", ended.step},
                       {"ok", ended.failed == 0},
                       {"rounds", ended.rounds},
                       {"failed", ended.failed}});
            } else {
                repeat->steps = repeat->round;
                if (repeat->every > 0) {
                    QTimer::singleShot(repeat->every, Qt::PreciseTimer, this, &Peer::next);
                    return;
                }
            }
        }
        if (repeat) {
            current = repeat->steps.front();
            repeat->steps.pop_front();
            try {
                run(current.split(QLatin1Char(' '), Qt::SkipEmptyParts));
            } catch (const std::exception& error) {
                finish(false, QString::fromUtf8(error.what()));
            }
            return;
        }
        if (steps.empty()) {
            if (!inputOpen)
                QCoreApplication::exit(failed ? 1 : 0);
            return;
        }
        current = steps.front();
        steps.pop_front();
        const QStringList words = current.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            return next();
        try {
            run(words);
        } catch (const std::exception& error) {
            finish(false, QString::fromUtf8(error.what()));
        }
    }

    // The steps of a bare kit client; false for a step it does not know.
    bool runKit(const QStringList& words)
    {
        namespace LB = ExitGames::LoadBalancing;
        const QString& verb = words[0];
        LB::Client& client = kit->client;
        auto state = [&client] { return client.getState(); };
        if (verb == QLatin1String("connect")) {
            LB::ConnectOptions options(LB::AuthenticationValues(), QString(),
                                       Vexalo::Orvena::Photon::roomService().nameServer, 0, false);
            options.setUsername(name);
            if (!client.connect(options))
                throw std::runtime_error("not connected");
            waitFor(
                [state] { return state() == LB::PeerState::Authenticated || state() == LB::PeerState::Disconnected; },
                [state] { return state() == LB::PeerState::Authenticated; });
        } else if (verb == QLatin1String("create") || verb == QLatin1String("join")) {
            const QString room = words.value(1, PhotonServer::generateRoomName());
            if (!(verb == QLatin1String("create") ? client.opCreateRoom(room) : client.opJoinRoom(room)))
                throw std::runtime_error("not sent");
            waitFor([state] { return state() != LB::PeerState::Joining; },
                    [state] { return state() == LB::PeerState::Joined; });
        } else if (verb == QLatin1String("leave")) {
            if (!client.opLeaveRoom())
                throw std::runtime_error("not sent");
            waitFor([state] { return state() != LB::PeerState::Leaving; },
                    [state] { return state() == LB::PeerState::Authenticated; });
        } else if (verb == QLatin1String("property")) {
            ExitGames::Common::Hashtable change;
            const int round = ++kit->properties;
            change.put(QStringLiteral("blob"), QString(words.value(1).toInt(), QChar(u'a' + round % 26)));
            client.getLocalPlayer().mergeCustomProperties(change);
            finish(client.getState() == LB::PeerState::Joined);
        } else if (verb == QLatin1String("event")) {
            const auto code = static_cast<ExitGames::Common::nByte>(words.value(1).toInt());
            finish(client.opRaiseEvent(true, QByteArray(words.value(2).toInt(), 'e'), code));
        } else {
            return false;
        }
        return true;
    }

    void run(const QStringList& words)
    {
        const QString& verb = words[0];
        if (verb == QLatin1String("repeat")) {
            if (repeat)
                return finish(false, QStringLiteral("repeat within a repeat"));
            const QStringList round = words.mid(3).join(QLatin1Char(' ')).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            if (words.value(1).toInt() < 1 || round.isEmpty())
                return finish(false, QStringLiteral("repeat needs a count, an interval and steps"));
            repeat = Repeat{.step = current,
                            .round = {round.begin(), round.end()},
                            .steps = {round.begin(), round.end()},
                            .count = words.value(1).toInt(),
                            .every = words.value(2).toInt(),
                            .rounds = 0,
                            .failed = 0};
            QTimer::singleShot(0, this, &Peer::next);
            return;
        }
        if (kit) {
            if (runKit(words))
                return;
            if (verb != QLatin1String("sleep") && verb != QLatin1String("quit"))
                return finish(false, QStringLiteral("unknown step"));
        }
        auto state = [this] { return server->state(); };
        if (verb == QLatin1String("connect")) {
            server->connectToServer(name);
            waitFor([state] { return state() == PhotonServer::Connected || state() == PhotonServer::Disconnected; },
                    [state] { return state() == PhotonServer::Connected; });
        } else if (verb == QLatin1String("create") || verb == QLatin1String("join")) {
            const QString room = words.value(1, PhotonServer::generateRoomName());
            print({{"room", room}});
            if (verb == QLatin1String("create"))
                server->createRoom(room, share);
            else
                server->joinRoom(room, share);
            waitFor([state] { return state() != PhotonServer::Joining; },
                    [state] { return state() == PhotonServer::Joined; });
        } else if (verb == QLatin1String("leave")) {
            server->leaveRoom();
            waitFor([state] { return state() != PhotonServer::Leaving; },
                    [state] { return state() == PhotonServer::Left; });
        } else if (verb == QLatin1String("disconnect")) {
            server->disconnectFromServer();
            waitFor([state] { return state() == PhotonServer::Disconnected; }, [] { return true; });
        } else if (verb == QLatin1String("force-disconnect")) {
            server->forceDisconnect();
            finish(true);
        } else if (core && verb == QLatin1String("start")) {
            sessionEnded.clear();
            const int session = manager->startSession();
            manager->startCameraCollaboration(0, name, words.value(1), QUrl());
            print({{"session", session}});
            waitFor([this] { return !sessionEnded.isEmpty(); },
                    [this] { return sessionEnded == QLatin1String("manager.started"); });
        } else if (core && verb == QLatin1String("show")) {
            if (!core->currentScene())
                core->createScene();
            manager->showUserModel(words.value(1).toInt(), false);
            finish(true);
        } else if (core && verb == QLatin1String("wait-shown")) {
            const int no = words.value(1).toInt();
            const int items = words.value(2).toInt();
            waitFor(
                [this, no, items] {
                    const Vexalo::Orvena::Viza::Scene* scene = core->currentScene();
                    return scene && !scene->collaborationModels(no).isEmpty() && scene->items().size() >= items;
                },
                [this, no] {
                    for (Vexalo::Orvena::Viza::Model* copy : core->currentScene()->collaborationModels(no)) {
                        if (watchedCopies.contains(copy))
                            continue;
                        watchedCopies.insert(copy);
                        connect(copy, &Vexalo::Orvena::Viza::Model::collaborationExpired, this,
                                [this, no] { emitSignal("model.collaborationExpired", {{"no", no}}); });
                    }
                    print({{"shown", core->currentScene()->collaborationModels(no).size()},
                           {"items", core->currentScene()->items().size()}});
                    return true;
                });
        } else if (core && verb == QLatin1String("hold")) {
            // Every parameter of the model at a fraction of its range, over whatever its
            // settings, motions and physics make of it, until the next hold.
            bool number = false;
            const qint64 id = words.value(1).toLongLong(&number);
            const float fraction = words.value(2).toFloat();
            Vexalo::Orvena::Viza::Model* model = number ? modelById(id) : nullptr;
            if (!model)
                return finish(false, QStringLiteral("no such model"));
            for (int i = 0; i < model->parameterCount(); ++i) {
                // Physics outputs are left to the physics of the held inputs, as on every copy.
                if (auto* parameter = model->parameterAt(i); parameter && !parameter->isPhysicsOutput())
                    parameter->setOverrideValue(parameter->minimumValue() +
                                                fraction * (parameter->maximumValue() - parameter->minimumValue()));
            }
            finish(true);
        } else if (core && verb == QLatin1String("attach")) {
            Vexalo::Orvena::Viza::Model* model = modelById(words.value(1).toLongLong());
            if (!model)
                return finish(false, QStringLiteral("no such model"));
            const auto added =
                core->currentScene()->addItem(QUrl::fromLocalFile(QFileInfo(words.value(2)).absoluteFilePath()));
            if (!added)
                return finish(false, QStringLiteral("item not loaded"));
            // Pinned where the user would drop it: the middle of the view, on the model.
            const QString drawable = model->attachAt(*added, QVector2D(0.0f, 0.0f));
            print({{"attached", drawable}, {"item", static_cast<qint64>((*added)->sceneObjectId().id)}});
            finish(!drawable.isEmpty(), drawable.isEmpty() ? QStringLiteral("nothing to attach to") : QString());
        } else if (core && (verb == QLatin1String("detach") || verb == QLatin1String("delete"))) {
            Vexalo::Orvena::Viza::Item* item = itemById(words.value(1).toLongLong());
            if (!item)
                return finish(false, QStringLiteral("no such item"));
            finish(verb == QLatin1String("detach") ? item->detach() : core->currentScene()->removeItem(item));
        } else if (core && verb == QLatin1String("move")) {
            Vexalo::Orvena::Viza::Model* model = modelById(words.value(1).toLongLong());
            if (!model)
                return finish(false, QStringLiteral("no such model"));
            QMatrix4x4 by;
            by.translate(words.value(2).toFloat(), words.value(3).toFloat());
            model->setLocalMatrix(by * model->localMatrix());
            finish(true);
        } else if (core && verb == QLatin1String("where")) {
            const int no = words.value(2).toInt();
            Vexalo::Orvena::Viza::Model* model = modelNamed(words, 1);
            if (!model)
                return finish(false, QStringLiteral("no such model"));
            QJsonArray items;
            for (Vexalo::Orvena::Viza::Item* item : core->currentScene()->items()) {
                if (!item->collaborationLinkId() || item->ownerModel() != model)
                    continue;
                items.append(QJsonObject{{"linkId", *item->collaborationLinkId()},
                                         {"visible", item->isVisible()},
                                         {"matrix", matrixArray(item->transformMatrix())}});
            }
            print({{"where", current},
                   {"no", no},
                   {"model", matrixArray(model->localMatrix())},
                   {"items", items}});
            finish(true);
        } else if (core && verb == QLatin1String("start-camera")) {
            sessionEnded.clear();
            // The device list is enumerated again at most every half second and may not hold
            // the camera yet; the session starts once it does.
            auto started = std::make_shared<bool>(false);
            waitFor(
                [this, started, camera = words.value(1), room = words.value(2)] {
                    if (!*started) {
                        Vexalo::Orvena::Viza::CameraInfoModel::refresh();
                        const int index = Vexalo::Orvena::Viza::CameraInfoModel::indexOf(camera);
                        if (index < 0)
                            return false;
                        *started = true;
                        // Not from within this check: the start's own signals check again.
                        QTimer::singleShot(0, this, [this, index, room] {
                            const int session = manager->startSession();
                            manager->startCameraCollaboration(index, name, room, QUrl());
                            print({{"session", session}, {"camera", index}});
                        });
                        return false;
                    }
                    return !sessionEnded.isEmpty();
                },
                [this] { return sessionEnded == QLatin1String("manager.started"); });
        } else if (core && (verb == QLatin1String("track") || verb == QLatin1String("follow"))) {
            Vexalo::Orvena::Viza::Model* model = modelById(words.value(1).toLongLong());
            if (!model)
                return finish(false, QStringLiteral("no such model"));
            // Idle motions would move each end on its own clock.
            model->setIdleMotionEnabled(false);
            if (verb == QLatin1String("track"))
                model->setCameraDeviceId(words.value(2));
            else
                model->setCollaborationUserNo(words.value(2).toInt());
            finish(true);
        } else if (core && verb == QLatin1String("record")) {
            const bool copy = words.value(1) == QLatin1String("user");
            QPointer<Vexalo::Orvena::Viza::Model> model = modelNamed(words, 1);
            const QString parameterId = words.value(copy ? 3 : 2);
            const int ms = words.value(copy ? 4 : 3).toInt();
            if (!model)
                return finish(false, QStringLiteral("no such model"));
            auto series = std::make_shared<QJsonArray>();
            afterFrame = [model, parameterId, series] {
                if (!model)
                    return;
                for (int i = 0; i < model->parameterCount(); ++i) {
                    if (const auto* parameter = model->parameterAt(i); parameter && parameter->id() == parameterId) {
                        series->append(QJsonArray{QDateTime::currentMSecsSinceEpoch(), parameter->value()});
                        return;
                    }
                }
            };
            QTimer::singleShot(ms, this, [this, series] {
                afterFrame = nullptr;
                print({{"record", current}, {"series", *series}});
                finish(!series->isEmpty(), series->isEmpty() ? QStringLiteral("nothing recorded") : QString());
            });
        } else if (core && verb == QLatin1String("wait-items")) {
            const int items = words.value(1).toInt();
            waitFor(
                [this, items] {
                    const Vexalo::Orvena::Viza::Scene* scene = core->currentScene();
                    return scene && scene->items().size() == items;
                },
                [] { return true; });
        } else if (core && verb == QLatin1String("values")) {
            // A model's parameter values: "values ID" for a model of this core's scene,
            // "values user N" for this scene's copy of user N's model.
            Vexalo::Orvena::Viza::Model* model = nullptr;
            if (words.value(1) == QLatin1String("user")) {
                const Vexalo::Orvena::Viza::Scene* scene = core->currentScene();
                const QList<Vexalo::Orvena::Viza::Model*> copies =
                    scene ? scene->collaborationModels(words.value(2).toInt()) : QList<Vexalo::Orvena::Viza::Model*>{};
                model = copies.isEmpty() ? nullptr : copies.last();
            } else {
                model = modelById(words.value(1).toLongLong());
            }
            if (!model)
                return finish(false, QStringLiteral("no such model"));
            QJsonObject parameters;
            for (int i = 0; i < model->parameterCount(); ++i) {
                if (const auto* parameter = model->parameterAt(i))
                    parameters.insert(parameter->id(),
                                      QJsonArray{parameter->value(), parameter->minimumValue(), parameter->maximumValue(),
                                                 parameter->isPhysicsOutput()});
            }
            print({{"values", current}, {"parameters", parameters}});
            finish(true);
        } else if (ownManager && verb == QLatin1String("start")) {
            sessionEnded.clear();
            const QString room = words.value(1);
            const int session = ownManager->startSession();
            ownManager->startNetwork(name, room, QUrl());
            print({{"session", session}});
            waitFor([this] { return !sessionEnded.isEmpty(); },
                    [this] { return sessionEnded == QLatin1String("manager.started"); });
        } else if (manager && verb == QLatin1String("share")) {
            sessionEnded.clear();
            const QUrl model = QUrl::fromLocalFile(QFileInfo(words.value(1)).absoluteFilePath());
            const int session = manager->startSession();
            manager->startModelCollaboration(model, sharedMatrix(), name, words.value(2));
            print({{"session", session},
                   {"modelId", manager->parameterSourceModelId()},
                   {"matrix", matrixArray(sharedMatrix())}});
            waitFor([this] { return !sessionEnded.isEmpty(); },
                    [this] { return sessionEnded == QLatin1String("manager.started"); });
        } else if (core && verb == QLatin1String("load")) {
            Vexalo::Orvena::Viza::Scene* scene = core->currentScene() ? core->currentScene() : core->createScene();
            const auto added = scene->addModel(QUrl::fromLocalFile(QFileInfo(words.value(1)).absoluteFilePath()));
            Vexalo::Orvena::Viza::Model* model = added ? *added : nullptr;
            if (model)
                print({{"model", static_cast<qint64>(model->id())}});
            finish(model != nullptr, model ? QString() : QStringLiteral("not loaded"));
        } else if (manager && verb == QLatin1String("item")) {
            bool number = false;
            const qint64 id = words.value(2).toLongLong(&number);
            if (words.value(1).isEmpty() || !number)
                return finish(false, QStringLiteral("item needs a path and an image id"));
            const QUrl file = QUrl::fromLocalFile(QFileInfo(words.value(1)).absoluteFilePath());
            manager->addUploader(file, Vexalo::Orvena::Viza::imageObjectId(id), itemMatrix());
            print({{"item", id}, {"matrix", matrixArray(itemMatrix())}});
            finish(true);
        } else if (manager && verb == QLatin1String("request-model")) {
            manager->requestModel(words.value(1).toInt());
            finish(true);
        } else if (manager && verb == QLatin1String("request-item")) {
            finish(manager->requestUserItems(words.value(1).toInt()));
        } else if (manager && verb == QLatin1String("save-model")) {
            const QByteArray zip = manager->userModelData(words.value(1).toInt());
            QSaveFile file(words.value(2));
            const bool saved = !zip.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(zip) == zip.size() &&
                               file.commit();
            finish(saved, saved ? QString() : QStringLiteral("no archive saved"));
        } else if (manager && verb == QLatin1String("finish")) {
            manager->finish(CollaborationManager::FinishReason::UserOperated);
            finish(true);
        } else if (manager && verb == QLatin1String("reset")) {
            manager->reset();
            finish(true);
        } else if (manager && verb == QLatin1String("manager-dump")) {
            manager->dumpManagerInfo();
            finish(true);
        } else if (manager && verb == QLatin1String("wait-users")) {
            const int count = words.value(1).toInt();
            waitFor([this, count] { return manager->otherUserCount() == count; }, [] { return true; });
        } else if (verb == QLatin1String("wait-users")) {
            const int count = words.value(1).toInt();
            waitFor([this, count] { return server->otherUserCount() == count; }, [] { return true; });
        } else if (verb == QLatin1String("wait-signal")) {
            const QString signal = words.value(1);
            lastSignal.clear();
            waitFor([this, signal] { return lastSignal == signal; }, [] { return true; });
        } else if (verb == QLatin1String("sleep")) {
            QTimer::singleShot(words.value(1).toInt(), this, [this] { finish(true); });
        } else if (verb == QLatin1String("busy")) {
            const int ms = words.value(1).toInt();
            const int every = words.value(2).toInt();
            busy.stop();
            if (ms > 0 && every > 0) {
                busy.disconnect();
                connect(&busy, &QTimer::timeout, this, [ms] { QThread::msleep(static_cast<unsigned long>(ms)); });
                busy.setTimerType(Qt::PreciseTimer);
                busy.start(every);
            }
            finish(true);
        } else if (verb == QLatin1String("dump")) {
            server->dumpInfo();
            server->dumpInternalInfo();
            finish(true);
        } else if (verb == QLatin1String("quit")) {
            steps.clear();
            inputOpen = false;
            finish(true);
        } else if (verb == QLatin1String("frame")) {
            FrameData frame;
            frame.time = QDateTime::currentMSecsSinceEpoch();
            frame.type = 1;
            frame.floatChanges = QBitArray(78, true);
            for (int i = 0; i < 78; ++i)
                frame.floatValues.append(static_cast<float>(i) / 78.0f);
            finish(manager ? manager->sendFrameData(frame) : server->sendFrameData(frame));
        } else if (verb == QLatin1String("notify")) {
            finish(server->notifyModelChanged());
        } else if (verb == QLatin1String("request-model")) {
            finish(server->requestModelUrls(words.value(1).toInt()));
        } else if (verb == QLatin1String("request-item")) {
            finish(server->requestItemUrls(words.value(1).toInt()));
        } else if (verb == QLatin1String("item-urls") || verb == QLatin1String("model-urls")) {
            const bool model = verb == QLatin1String("model-urls");
            QList<QUrl> urls;
            for (qsizetype i = model ? 2 : 1; i < words.size(); ++i)
                urls.append(QUrl(words[i]));
            finish(model ? server->sendModelUrls(-1, urls, {words.value(1).toInt()}, QMatrix4x4())
                         : server->sendItemUrls(7, urls, QMatrix4x4()));
        } else {
            finish(false, QStringLiteral("unknown step"));
        }
    }

    // "user N" (this scene's copy of user N's model) or a model id, from words[at].
    Vexalo::Orvena::Viza::Model* modelNamed(const QStringList& words, qsizetype at) const
    {
        if (words.value(at) == QLatin1String("user")) {
            const Vexalo::Orvena::Viza::Scene* scene = core->currentScene();
            const QList<Vexalo::Orvena::Viza::Model*> copies =
                scene ? scene->collaborationModels(words.value(at + 1).toInt()) : QList<Vexalo::Orvena::Viza::Model*>{};
            return copies.isEmpty() ? nullptr : copies.last();
        }
        bool number = false;
        const qint64 id = words.value(at).toLongLong(&number);
        return number ? modelById(id) : nullptr;
    }

    Vexalo::Orvena::Viza::Item* itemById(qint64 id) const
    {
        if (const Vexalo::Orvena::Viza::Scene* scene = core->currentScene()) {
            for (Vexalo::Orvena::Viza::Item* item : scene->items()) {
                if (static_cast<qint64>(item->sceneObjectId().id) == id)
                    return item;
            }
        }
        return nullptr;
    }

    Vexalo::Orvena::Viza::Model* modelById(qint64 id) const
    {
        if (const Vexalo::Orvena::Viza::Scene* scene = core->currentScene()) {
            for (Vexalo::Orvena::Viza::Model* model : scene->models()) {
                if (static_cast<qint64>(model->id()) == id)
                    return model;
            }
        }
        return nullptr;
    }

    // The steps of a running repeat: its round, what is left of the current one, and its count.
    struct Repeat
    {
        QString step;
        std::deque<QString> round;
        std::deque<QString> steps;
        int count;
        int every;
        int rounds;
        int failed;
    };

    QNetworkAccessManager network;
    Vexalo::Orvena::ModelUploader::FileApiManager files;
    std::unique_ptr<KitPeer> kit;
    // Before the room clients: their farewells still print.
    std::unique_ptr<Vexalo::Orvena::Viza::VizaCore> core;
    std::unique_ptr<Manager> ownManager;
    CollaborationManager* manager = nullptr;
    std::unique_ptr<PhotonServer> ownServer;
    PhotonServer* server = nullptr;
    QHash<int, CollaborationReceiveSource*> receivers;
    QSet<const QObject*> watchedCopies;
    QTimer frames;
    QTimer busy;
    // Runs after each of the core's frames while a step records.
    std::function<void()> afterFrame;
    QString sessionEnded;
    QTimer ticker;
    QTimer deadline;
    QString name;
    bool share;
    int timeoutMs;
    std::deque<QString> steps;
    QString current;
    QString lastSignal;
    std::function<std::optional<bool>()> done;
    std::optional<Repeat> repeat;
    bool inputOpen = true;
    bool failed = false;
};

// SIGTERM ends the peer as quitting does, through the event loop: what it shared leaves the
// storage on the way out, as in the program.
int termPipe[2] = {-1, -1};

void terminateRequested(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(termPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv)
{
    // A live core needs the GUI application (images, fonts); every other mode runs without.
    bool withCore = false;
    for (int i = 1; i < argc; ++i)
        withCore = withCore || std::string_view(argv[i]) == "--core";
    std::unique_ptr<QCoreApplication> application;
    if (withCore)
        application = std::make_unique<QGuiApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    QString name = QStringLiteral("peer");
    QString region;
    QString downloadBase;
    bool share = false;
    bool managed = false;
    bool bare = false;
    int timeoutMs = 20000;
    QStringList steps;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "%s needs a value\n", qPrintable(arg));
                std::exit(2);
            }
            return args[++i];
        };
        if (arg == QLatin1String("--server"))
            Vexalo::Orvena::Photon::roomService().nameServer = value();
        else if (arg == QLatin1String("--app-id"))
            Vexalo::Orvena::Photon::roomService().applicationId = value();
        else if (arg == QLatin1String("--name"))
            name = value();
        else if (arg == QLatin1String("--share"))
            share = true;
        else if (arg == QLatin1String("--region"))
            region = value();
        else if (arg == QLatin1String("--download-base"))
            downloadBase = value();
        else if (arg == QLatin1String("--manager"))
            managed = true;
        else if (arg == QLatin1String("--core"))
            managed = true;
        else if (arg == QLatin1String("--kit"))
            bare = true;
        else if (arg == QLatin1String("--timeout"))
            timeoutMs = value().toInt();
        else if (arg == QLatin1String("--storage"))
            Vexalo::Orvena::ModelUploader::storageService().productionUrl = value();
        else if (arg == QLatin1String("--landmarks"))
            Vexalo::Orvena::MediaPipe::setProgramDirectory(QFileInfo(value()).absoluteFilePath());
        else
            steps << arg;
    }
    if (const QByteArray key = qgetenv("VIZA_STORAGE_KEY"); !key.isEmpty())
        Vexalo::Orvena::ModelUploader::storageService().accessKey = QString::fromUtf8(key);
    // A manager packs the models it shares, which reads their files through the framework.
    if (managed && !Vexalo::Orvena::Framework::startFramework())
        return 1;
    if (withCore) {
        Vexalo::Orvena::Viza::CoreParts parts;
        parts.collaborationManager = &Vexalo::Orvena::Viza::createCollaborationManager;
        parts.collaborationReceiveSource = &Vexalo::Orvena::Viza::createCollaborationReceiveSource;
        Vexalo::Orvena::Viza::CoreParts::install(std::move(parts));
    }
    Peer peer(name, share, timeoutMs, managed && !bare, withCore && !bare, bare);
    peer.configure(region, downloadBase);
    for (const QString& step : std::as_const(steps))
        peer.add(step);
    // Further steps come from standard input, read on a thread of its own and handed over.
    std::thread reader([&peer] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString step = QString::fromStdString(line).trimmed();
            QMetaObject::invokeMethod(&peer, [&peer, step] {
                peer.add(step);
                peer.stepArrived();
            });
        }
        QMetaObject::invokeMethod(&peer, [&peer] { peer.inputClosed(); });
    });
    reader.detach();
    if (::pipe(termPipe) == 0) {
        auto* terminate = new QSocketNotifier(termPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(terminate, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
        std::signal(SIGTERM, &terminateRequested);
    }
    peer.start();
    const int status = app.exec();
    // The reader may still wait on standard input; nothing is left to tidy.
    std::fflush(stdout);
    std::_Exit(status);
}
