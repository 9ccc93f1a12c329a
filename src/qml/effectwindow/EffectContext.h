#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The effect window's context of one scene window. The effect window is not part of this build
// yet; the main window context already owns it, so the window finds it where it will look.
class EffectContext : public QObject
{
    Q_OBJECT
public:
    EffectContext(VizaCore* core, quint64 id, QObject* parent = nullptr);
    ~EffectContext() override;

    // The window id (the scene id).
    quint64 id() const;

private:
    QPointer<VizaCore> m_core;
    quint64 m_id;
};

} // namespace Vexalo::Orvena::Viza::Qml
