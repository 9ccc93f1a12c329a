#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include "tracking/capture/CameraDeviceInfo.h"

namespace Vexalo::Orvena::Viza {

// One video input device: reads what it offers, picks a format by preferred size and pixel
// format, streams it and delivers every frame as an image on the camera's own thread. A
// watchdog reports a camera that has delivered nothing 2000 ms after a start, or after the
// device went away.
class Camera : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(QString description READ description)
    Q_PROPERTY(PixelFormat pixelFormat READ pixelFormat)
    Q_PROPERTY(QSize size READ size)
public:
    enum PixelFormat {
        Format_Invalid,
        Format_ARGB32,
        Format_ARGB32_Premultiplied,
        Format_RGB32,
        Format_RGB24,
        Format_RGB565,
        Format_RGB555,
        Format_ARGB8565_Premultiplied,
        Format_BGRA32,
        Format_BGRA32_Premultiplied,
        Format_BGR32,
        Format_BGR24,
        Format_BGR565,
        Format_BGR555,
        Format_BGRA5658_Premultiplied,
        Format_AYUV444,
        Format_AYUV444_Premultiplied,
        Format_YUV444,
        Format_YUV420P,
        Format_YV12,
        Format_UYVY,
        Format_YUYV,
        Format_NV12,
        Format_NV21,
        Format_IMC1,
        Format_IMC2,
        Format_IMC3,
        Format_IMC4,
        Format_Y8,
        Format_Y16,
        Format_Jpeg,
        Format_CameraRaw,
        Format_AdobeDng,
        Format_ABGR32,
        Format_YUV422P,
        NPixelFormats,
        Format_User = 1000
    };
    Q_ENUM(PixelFormat)

    // One accepted pixel format at one frame size.
    struct StreamCap
    {
        QSize size;
        PixelFormat pixelFormat = Format_Invalid;
        QList<qint64> frameIntervals; // 100 ns units, ascending
        std::uint32_t fourcc = 0;     // the device's own code for the format
    };

    explicit Camera(const CameraDeviceInfo& device, QObject* parent = nullptr);
    ~Camera() override;

    QString id() const;
    QString description() const;
    PixelFormat pixelFormat() const;
    QSize size() const;
    bool isValid() const;
    double fps() const;
    QList<QSize> supportedSizes() const;

    static QString backendName();
    // The pixel format of a device's fourcc; Format_Invalid for codes outside the table.
    static PixelFormat pixelFormatOf(std::uint32_t fourcc);
    // How long a start may go without a frame before `cameraFailed` (2000 ms); tests shorten it.
    static void setWatchdogInterval(std::chrono::milliseconds interval);

public slots:
    void start(double fps, QSize size = QSize());
    void stop();

signals:
    void update(QImage image);
    void cameraFailed(QString id);

private:
    void armWatchdog();
    void deviceLost(const QString& reason);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Vexalo::Orvena::Viza
