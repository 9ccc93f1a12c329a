#pragma once
#include <QObject>

#include "online/collaboration/FrameData.h"

namespace Vexalo::Orvena::Viza {

// What a collaboration session sends to the room each tick: the base of the camera, phone and
// model-parameter sources. The collaboration manager owns exactly one and deletes it through
// this base.
class CollaborationSendSource : public QObject
{
    Q_OBJECT
public:
    enum Type { None = 0, Camera = 1, Mobile = 2, Parameter = 3 };

    using QObject::QObject;
    ~CollaborationSendSource() override;

    virtual int type() const;

protected:
    // Hands a frame to the manager, which lies above this library and is reached by its
    // meta-object; nothing when the manager is gone.
    static void sendFrame(QObject* manager, const Photon::FrameData& frame);
};

} // namespace Vexalo::Orvena::Viza
