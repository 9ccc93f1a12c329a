#pragma once
#include <QList>
#include <QObject>

#include <mutex>

namespace Vexalo::Orvena::VCam {

class RendererFilter;
class VCam;

// What every virtual-camera output shares: the renderer filter frames are pushed into, whether
// the filter is there and whether it runs, and the outputs that use it. Frames come from more
// than one thread, so everything here is read and written under the mutex.
struct SharedState
{
    std::mutex mutex;
    QList<VCam*> outputs;
    RendererFilter* filter = nullptr;
    bool available = false;
    bool running = false;
};

// One virtual-camera output. This build finds no renderer filter, so an output sends nothing;
// it only keeps its place among the shared outputs while it lives.
class VCam : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
public:
    explicit VCam(QObject* parent = nullptr);
    ~VCam() override;

    // Whether frames go to the virtual camera. Switching does nothing while no virtual camera
    // is there.
    bool isActive() const;
    void setActive(bool active);

    // The process-wide state, empty and with both flags false until an output fills it.
    static SharedState& shared();

signals:
    void activeChanged(bool active);

private:
    bool m_active = false;
};

} // namespace Vexalo::Orvena::VCam
