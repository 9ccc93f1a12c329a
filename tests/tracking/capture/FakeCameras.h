#pragma once

#include <linux/videodev2.h>

#include <chrono>
#include <memory>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include "camera/testing/FakeBackend.h"
#include "tracking/capture/Camera.h"
#include "tracking/capture/CameraInfoModel.h"
#include "tracking/capture/CameraPermission.h"
#include "tracking/capture/SharedCamera.h"

// Installs a scripted capture back-end for one test, with a short watchdog and a device list
// that enumerates on every query.
class FakeCameras
{
public:
    FakeCameras()
    {
        platform::camera::setBackend(backend);
        Vexalo::Orvena::Viza::Camera::setWatchdogInterval(std::chrono::milliseconds(150));
        Vexalo::Orvena::Viza::CameraInfoModel::setClock([this] { return m_clock += 1000; });
        Vexalo::Orvena::Viza::CameraPermission::setStatus(Vexalo::Orvena::Viza::CameraPermission::Granted);
        Vexalo::Orvena::Viza::CameraPermission::setAnswer(Vexalo::Orvena::Viza::CameraPermission::Granted);
    }
    ~FakeCameras()
    {
        // Cameras close on their devices' threads; those end before the back-end goes.
        Vexalo::Orvena::Viza::finishCameraThreads();
        platform::camera::setBackend(nullptr);
        Vexalo::Orvena::Viza::Camera::setWatchdogInterval(std::chrono::milliseconds(2000));
        Vexalo::Orvena::Viza::CameraInfoModel::setClock({});
    }

    // The device as soon as its camera has opened it on the device's thread; null after 10 s.
    platform::camera::testing::FakeDevice* openedDevice(const std::string& id)
    {
        QElapsedTimer timer;
        timer.start();
        while (!backend->device(id) && timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return backend->device(id);
    }

    std::shared_ptr<platform::camera::testing::FakeBackend> backend =
        std::make_shared<platform::camera::testing::FakeBackend>();

private:
    qint64 m_clock = 0;
};

inline platform::camera::testing::FakeDeviceScript script(std::string id,
                                                          std::vector<platform::camera::FormatCaps> formats,
                                                          bool autoplay = true)
{
    platform::camera::testing::FakeDeviceScript result;
    result.info = {id, id + " device"};
    result.formats = std::move(formats);
    result.autoplay = autoplay;
    return result;
}

inline platform::camera::FormatCaps caps(std::uint32_t fourcc, std::uint32_t width, std::uint32_t height)
{
    return {fourcc, width, height, {{1, 30}, {1, 15}}};
}

// Frames of one YUV colour in the stream's layout, padding bytes included.
inline std::vector<std::uint8_t> yuvFrame(const platform::camera::StreamFormat& format, std::uint8_t y,
                                          std::uint8_t u, std::uint8_t v)
{
    std::vector<std::uint8_t> bytes(format.sizeImage, 0xAB);
    const std::uint32_t lines = format.fourcc == V4L2_PIX_FMT_NV12 ? format.height * 3 / 2 : format.height;
    for (std::uint32_t row = 0; row < lines; ++row) {
        std::uint8_t* line = bytes.data() + std::size_t(row) * format.bytesPerLine;
        if (format.fourcc == V4L2_PIX_FMT_YUYV) {
            for (std::uint32_t x = 0; x < format.width; x += 2) {
                line[x * 2] = y;
                line[x * 2 + 1] = u;
                line[x * 2 + 2] = y;
                line[x * 2 + 3] = v;
            }
        } else if (row < format.height) {
            std::fill_n(line, format.width, y);
        } else {
            for (std::uint32_t x = 0; x < format.width; x += 2) {
                line[x] = u;
                line[x + 1] = v;
            }
        }
    }
    return bytes;
}

inline std::vector<std::uint8_t> jpegFrame(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 95);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Runs the event loop until the condition holds or the time is up (generous: a loaded or
// sanitized machine converts frames slowly).
template <typename Condition> bool spinUntil(Condition condition, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return condition();
}
