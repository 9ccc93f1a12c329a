#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "vcam/VCamKit.h"

namespace Vexalo::Orvena::VCam {

class VCam;

// What every virtual-camera output of the process shares: one binding to the kit, made by the
// first output, and the one device, which carries the picture of one output at a time. Every
// call into the kit and every change here is made under the mutex.
struct SharedState
{
    std::mutex mutex;
    bool initialised = false;
    std::shared_ptr<platform::vcam::Renderer> control;
    QList<VCam*> instances;
    bool installed = false;
    bool inUse = false;
};

// The name the output gives the kit's device; the camera list leaves it out.
inline constexpr char kDeviceName[] = "orvena VIZA Virtual Camera";

// A main window's output to the virtual camera device.
class VCam : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool installed READ isInstalled CONSTANT)
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
public:
    explicit VCam(QObject* parent = nullptr);
    ~VCam() override;

    // Whether the kit was bound: its device exists.
    bool isInstalled() const;
    // Whether this output may take the device: nobody holds it, or this output does.
    bool isAvailable() const;
    bool isActive() const;
    void setActive(bool value);

    // The window's latest picture, for an active output. The device gets a frame at its own
    // rate (kFrameRate) of the latest picture: the first at once, the same again while the
    // window draws none, and a picture replaced before its frame was due never goes.
    void sendImage(QImage image);

    // The frames a second the device is set up for.
    static constexpr int kFrameRate = 30;

    // The process-wide state.
    static SharedState& shared();
    // How the process binds to the kit; the default is the platform's. Tests give their own
    // and start over with a state that no output has used yet.
    using KitBinder = std::function<platform::vcam::Binding()>;
    static void setKitBinderForTesting(KitBinder binder);

signals:
    void availableChanged();
    void activeChanged();

private:
    static void initialize();
    void sendEmptyFrame();
    // The frame that is due: the latest picture, turned into the device's rows when it is new.
    void sendFrame();

    bool active = false;
    QTimer frameTimer;
    QImage latest;
    bool latestSent = true;
    int frameWidth = 0;
    int frameHeight = 0;
    std::vector<uchar> flipped;
};

} // namespace Vexalo::Orvena::VCam
