#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The collaboration screens' context. The screens are not part of this build yet; the room
// screen will hear here which participant's model window was closed, to offer it again.
class CollaborationContext : public QObject
{
    Q_OBJECT
public:
    explicit CollaborationContext(VizaCore* core, QObject* parent = nullptr);
    ~CollaborationContext() override;

    VizaCore* liveCore() const;

signals:
    // A scene window closed; no is the participant whose model it showed, or -1.
    void mainWindowClosed(int no);

private:
    QPointer<VizaCore> core;
};

} // namespace Vexalo::Orvena::Viza::Qml
