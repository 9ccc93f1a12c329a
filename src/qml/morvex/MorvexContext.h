#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The editor link's context. Its screens are not part of this build yet; the GUI root
// already publishes it, so the screens find it where they will look.
class MorvexContext : public QObject
{
    Q_OBJECT
public:
    explicit MorvexContext(VizaCore* core, QObject* parent = nullptr);
    ~MorvexContext() override;

    VizaCore* liveCore() const;

private:
    QPointer<VizaCore> core;
};

} // namespace Vexalo::Orvena::Viza::Qml
