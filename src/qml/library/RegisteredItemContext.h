#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The item library's context. Its screens are not part of this build yet; the GUI root
// already publishes it, so the screens find it where they will look.
class RegisteredItemContext : public QObject
{
    Q_OBJECT
public:
    explicit RegisteredItemContext(VizaCore* core, QObject* parent = nullptr);
    ~RegisteredItemContext() override;

    VizaCore* liveCore() const;

private:
    QPointer<VizaCore> core;
};

} // namespace Vexalo::Orvena::Viza::Qml
