#pragma once

#include <memory>

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

namespace Vexalo::Orvena::Viza {

// How tracking inputs use a camera: after the permission check, opens the device of an id or
// shares the camera another handler already opened for it, and passes its frames and failures
// on. One physical camera streams once however many handlers read it. The device is opened,
// set up, restarted and closed on a thread of its own: a device that cannot be opened is
// reported through errorOccurred with its id, as one that delivers no frames is.
class CameraHandler : public QObject
{
    Q_OBJECT
public:
    CameraHandler(const QString& id, QObject* parent = nullptr);
    ~CameraHandler() override;

    bool hasCamera() const;
    bool isRequestingPermission() const;

    QString cameraId() const;
    int deviceIndex() const;
    double fps() const;
    QSize size() const;
    QList<QSize> supportedSizes() const;
    QImage image() const;
    // Both restart the shared camera, for every handler of the device.
    void setFps(double fps);
    void setSize(const QSize& size);

signals:
    void updated(QImage image);
    void errorOccurred(QString message);

private:
    void open(const QString& id);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
