#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The market panels' context of the content library. Its screens are not part of this build yet; the GUI root
// already publishes it, so the screens find it where they will look.
class OrvenaApiContext : public QObject
{
    Q_OBJECT
public:
    explicit OrvenaApiContext(VizaCore* core, QObject* parent = nullptr);
    ~OrvenaApiContext() override;

    VizaCore* liveCore() const;

private:
    QPointer<VizaCore> core;
};

} // namespace Vexalo::Orvena::Viza::Qml
