#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The subtitle screens' context. Its screens are not part of this build yet; the GUI root
// already publishes it, so the screens find it where they will look.
class SubtitleContext : public QObject
{
    Q_OBJECT
public:
    explicit SubtitleContext(VizaCore* core, QObject* parent = nullptr);
    ~SubtitleContext() override;

    VizaCore* liveCore() const;

private:
    QPointer<VizaCore> core;
};

} // namespace Vexalo::Orvena::Viza::Qml
