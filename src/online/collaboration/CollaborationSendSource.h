#pragma once
#include <QObject>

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
};

} // namespace Vexalo::Orvena::Viza
