#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The motion-capture suit screens' context. Its screens are not part of this build yet; the GUI root
// already publishes it, so the screens find it where they will look.
class MocopiContext : public QObject
{
    Q_OBJECT
public:
    explicit MocopiContext(VizaCore* core, QObject* parent = nullptr);
    ~MocopiContext() override;

    VizaCore* liveCore() const;

private:
    QPointer<VizaCore> core;
};

} // namespace Vexalo::Orvena::Viza::Qml
