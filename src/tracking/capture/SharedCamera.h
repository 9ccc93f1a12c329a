#pragma once

#include <memory>

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>

namespace Vexalo::Orvena::Viza {

class Camera;

// The camera of one device id as its handlers share it. The camera itself lives on a thread of
// that device's own, where every driver call runs (opening, the format, the buffers, starting,
// stopping and closing each take USB control transfers), so the GUI thread never waits for the
// device; this object lives on the GUI thread and passes on what the camera reports, in the
// order the camera reports it.
class SharedCamera : public QObject
{
    Q_OBJECT
public:
    // Opens the device on its thread and starts it at 30 frames per second.
    explicit SharedCamera(const QString& id);
    // Closes the device on its thread without waiting for it.
    ~SharedCamera() override;

    QString id() const;
    // False once the device could not be opened.
    bool isOpen() const;
    double fps() const;
    QSize size() const;
    QList<QSize> supportedSizes() const;
    // Stops and starts the camera again on its thread; the values read back at once are the
    // asked ones until the device has answered.
    void restart(double fps, const QSize& size);

signals:
    void updated(QImage image);
    // The device could not be opened (once), or a start delivered no frame in time.
    void failed(QString id);

private:
    struct Impl;
    std::shared_ptr<Impl> d;
};

// Ends the devices' threads once every camera has been closed: the process calls it at exit.
void finishCameraThreads();

} // namespace Vexalo::Orvena::Viza
