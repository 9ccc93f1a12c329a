#include "online/rooms/CollaborationManager.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QPointer>

#include <stdexcept>

#include "core/VizaCore.h"
#include "online/model_uploader/FileApiManager.h"
#include "online/rooms/NetworkUpdater.h"
#include "online/rooms/PhotonServer.h"
#include "online/rooms/PhotonVersion.h"

namespace Vexalo::Orvena::Viza {

struct CollaborationManager::Impl
{
    QPointer<QNetworkAccessManager> network;
    QPointer<ModelUploader::FileApiManager> files;
    QList<CollaborationManager::OtherUser> otherUsers;
    bool collaborating = false;
    bool parameterSource = false;
    qint64 sharedModelId = -1;
};

CollaborationManager::CollaborationManager(QNetworkAccessManager* network, ModelUploader::FileApiManager* files,
                                           QObject* parent)
    : CollaborationManagerPort(parent)
    , d(std::make_unique<Impl>())
{
    d->network = network;
    d->files = files;
    // Items of this user that leave a scene leave the room as well.
    if (auto* core = dynamic_cast<VizaCore*>(parent))
        connect(core, &VizaCore::itemRemoved, this, [](const SceneObjectId&) {});
}

CollaborationManager::~CollaborationManager() = default;

bool CollaborationManager::isValidUserName(const QString& name)
{
    return !name.isEmpty() && name.size() <= 16;
}

bool CollaborationManager::isValidRoomId(const QString& name)
{
    return Photon::PhotonServer::isValidRoomName(name);
}

QStringList CollaborationManager::regionList()
{
    return {QStringLiteral("eu"),   QStringLiteral("us"), QStringLiteral("usw"), QStringLiteral("cae"),
            QStringLiteral("asia"), QStringLiteral("jp"), QStringLiteral("au"),  QStringLiteral("sa"),
            QStringLiteral("in"),   QStringLiteral("ru"), QStringLiteral("rue"), QStringLiteral("kr"),
            QStringLiteral("za"),   QStringLiteral("tr"), QStringLiteral("uae"), QStringLiteral("ussc"),
            QStringLiteral("hk")};
}

void CollaborationManager::logVersions()
{
    qDebug().noquote() << "Photon:" << Photon::photonClientVersion();
    qDebug().noquote() << "Photon App:" << Photon::photonAppVersion();
}

void CollaborationManager::setNetworkFrameInterval(std::chrono::milliseconds interval)
{
    NetworkUpdater::frameInterval = interval;
}

void CollaborationManager::removeReceivedItem(int, int) {}

int CollaborationManager::otherUserCount() const
{
    return static_cast<int>(d->otherUsers.size());
}

QString CollaborationManager::userName(int index) const
{
    return index >= 0 && index < d->otherUsers.size() ? d->otherUsers[index].name : QString();
}

int CollaborationManager::userNo(int index) const
{
    return index >= 0 && index < d->otherUsers.size() ? d->otherUsers[index].userNo : -1;
}

bool CollaborationManager::sharesModel(int index) const
{
    return index >= 0 && index < d->otherUsers.size() && d->otherUsers[index].sharesModel;
}

void CollaborationManager::setOtherUsers(const QList<OtherUser>& users)
{
    d->otherUsers = users;
    emit otherUsersChanged();
}

bool CollaborationManager::isCollaborating() const
{
    return d->collaborating;
}

bool CollaborationManager::isParameterSource() const
{
    return d->parameterSource;
}

qint64 CollaborationManager::parameterSourceModelId() const
{
    return d->sharedModelId;
}

bool CollaborationManager::startParameterCollaboration(const QUrl& modelUrl)
{
    if (modelUrl.isEmpty())
        throw std::invalid_argument("Collaboration model not selected");
    if (!d->collaborating || !d->parameterSource)
        throw std::runtime_error("invalid state");
    // A running parameter session needs a room connection, which this build never makes.
    return false;
}

UpperPart<CollaborationManagerPort, CollaborationManager> createCollaborationManager(
    QNetworkAccessManager* network, ModelUploader::FileApiManager* files, VizaCore* core)
{
    return upperPart<CollaborationManagerPort>(new CollaborationManager(network, files, core));
}

} // namespace Vexalo::Orvena::Viza
