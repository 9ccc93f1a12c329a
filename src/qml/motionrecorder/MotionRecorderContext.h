#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The animation data window's context of one scene window. That window is not part of this
// build yet; the main window context already owns it, so the window finds it where it will look.
class MotionRecorderContext : public QObject
{
    Q_OBJECT
public:
    MotionRecorderContext(VizaCore* core, quint64 id, QObject* parent = nullptr);
    ~MotionRecorderContext() override;

    quint64 id() const;

private:
    QPointer<VizaCore> m_core;
    quint64 m_id;
};

} // namespace Vexalo::Orvena::Viza::Qml
