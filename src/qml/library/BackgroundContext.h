#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The background library's context. Its screens are not part of this build yet; the GUI root
// already publishes it, so the screens find it where they will look.
class BackgroundContext : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundContext(VizaCore* core, QObject* parent = nullptr);
    ~BackgroundContext() override;

    VizaCore* liveCore() const;

private:
    QPointer<VizaCore> core;
};

} // namespace Vexalo::Orvena::Viza::Qml
