#include "online/collaboration/CollaborationSendSource.h"

#include <QDebug>

namespace Vexalo::Orvena::Viza {

CollaborationSendSource::~CollaborationSendSource() = default;

int CollaborationSendSource::type() const
{
    return None;
}

void CollaborationSendSource::sendFrame(QObject* manager, const Photon::FrameData& frame)
{
    if (!manager)
        return;
    bool sent = false;
    if (!QMetaObject::invokeMethod(manager, "sendFrameData", Qt::DirectConnection, Q_RETURN_ARG(bool, sent),
                                   Q_ARG(Vexalo::Orvena::Photon::FrameData, frame)))
        qWarning().noquote() << "[CollaborationSendSource] the manager takes no frames";
}

} // namespace Vexalo::Orvena::Viza
