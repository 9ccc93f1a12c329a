// A model that takes over another model's tracking selection, as an accessory follows the
// character it belongs to. The follower runs sources of its own with the same devices.
#include <QDebug>

#include "core/model/Model.h"
#include "core/model/ModelImpl.h"

namespace Vexalo::Orvena::Viza {

void Model::followTracking(Model* leader)
{
    for (const QMetaObject::Connection& link : std::as_const(d->followLinks))
        disconnect(link);
    d->followLinks.clear();
    if (!leader)
        return;
    // A model following itself would answer its own hand signal for ever.
    if (leader == this) {
        qWarning() << "[Model::followTracking] a model cannot follow itself";
        return;
    }

    // Only webcam and phone selections are mirrored; any other face source of the leader leaves
    // the follower's face slot empty. The leader announces a new type before its device, so a
    // switch to a webcam or phone is installed by the device signal that follows.
    d->followLinks.append(connect(leader, &Model::trackingTypeChanged, this, [this](TrackingType type) {
        if (type != AbstractTrackingSource::WebCamera && type != AbstractTrackingSource::MobileNetwork)
            clearFaceTrackingSource();
    }));
    d->followLinks.append(connect(leader, &Model::cameraDeviceIdChanged, this, &Model::setCameraDeviceId));
    d->followLinks.append(connect(leader, &Model::mobileUserIdChanged, this, &Model::setMobileUserId));
    d->followLinks.append(
        connect(leader, &Model::handTrackingDeviceIdChanged, this, &Model::setHandTrackingDeviceId));
    d->followLinks.append(connect(leader, &Model::mocopiAddressChanged, this, &Model::setMocopiAddress));
    d->followLinks.append(
        connect(leader, &Model::pluginTrackingDeviceTokenChanged, this, &Model::setPluginTrackingDeviceToken));

    const int type = leader->trackingSourceType();
    if (type == AbstractTrackingSource::WebCamera)
        setCameraDeviceId(leader->cameraDeviceId());
    else if (type == AbstractTrackingSource::MobileNetwork)
        setMobileUserId(leader->mobileUserId());
    else
        clearFaceTrackingSource();
    if (leader->isUsingHandTracking())
        setHandTrackingDeviceId(leader->handTrackingDeviceId());
    setMocopiAddress(leader->mocopiAddress());
    setPluginTrackingDeviceToken(leader->pluginTrackingDeviceToken());
}

} // namespace Vexalo::Orvena::Viza
