#include "tracking/capture/Camera.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

#include <QDebug>
#include <QMetaEnum>
#include <QTimer>

#include "camera/CaptureBackend.h"
#include "tracking/capture/CameraFrameConversion.h"

namespace Vexalo::Orvena::Viza {
namespace {

namespace cam = platform::camera;
using cam::fourcc;

std::atomic<int> watchdogMs{2000};

struct FourccRow {
    Camera::PixelFormat format;
    std::uint32_t code;
};

// The pixel formats of the device codes, in the order they are looked up. The 24-bit row
// with red first ("RGB3") has no counterpart on other capture systems but is what V4L2
// devices call plain RGB.
// The 32-bit rows are the layouts the picture formats they become hold in memory (blue, green,
// red, then alpha or a filler byte): V4L2 names those by their bytes' order from the top.
const FourccRow kFourccTable[] = {
    {Camera::Format_ARGB32, fourcc('A', 'R', '2', '4')},  {Camera::Format_RGB32, fourcc('X', 'R', '2', '4')},
    {Camera::Format_RGB32, fourcc('B', 'G', 'R', '4')},   {Camera::Format_BGR24, fourcc('B', 'G', 'R', '3')},
    {Camera::Format_RGB565, fourcc('R', 'G', 'B', 'P')},  {Camera::Format_RGB555, fourcc('R', 'G', 'B', 'O')},
    {Camera::Format_AYUV444, fourcc('A', 'Y', 'U', 'V')}, {Camera::Format_YUYV, fourcc('Y', 'U', 'Y', 'V')},
    {Camera::Format_UYVY, fourcc('U', 'Y', 'V', 'Y')},    {Camera::Format_IMC1, fourcc('I', 'M', 'C', '1')},
    {Camera::Format_IMC2, fourcc('I', 'M', 'C', '2')},    {Camera::Format_IMC3, fourcc('I', 'M', 'C', '3')},
    {Camera::Format_IMC4, fourcc('I', 'M', 'C', '4')},    {Camera::Format_YV12, fourcc('Y', 'V', '1', '2')},
    {Camera::Format_NV12, fourcc('N', 'V', '1', '2')},    {Camera::Format_YUV420P, fourcc('Y', 'U', '1', '2')},
    {Camera::Format_YUV420P, fourcc('I', '4', '2', '0')}, {Camera::Format_Jpeg, fourcc('M', 'J', 'P', 'G')},
    {Camera::Format_Y8, fourcc('G', 'R', 'E', 'Y')},      {Camera::Format_RGB24, fourcc('R', 'G', 'B', '3')},
};

bool isAccepted(Camera::PixelFormat format)
{
    switch (format) {
    case Camera::Format_ARGB32:
    case Camera::Format_RGB32:
    case Camera::Format_RGB24:
    case Camera::Format_BGR24:
    case Camera::Format_YUYV:
    case Camera::Format_NV12:
    case Camera::Format_Jpeg:
        return true;
    default:
        return false;
    }
}

const char* formatName(Camera::PixelFormat format)
{
    const char* name = QMetaEnum::fromType<Camera::PixelFormat>().valueToKey(format);
    return name ? name : "Format_Invalid";
}

qint64 intervalIn100ns(const cam::FrameInterval& interval)
{
    return qint64(std::llround(double(interval.numerator) * 1e7 / double(interval.denominator)));
}

// The image of one frame, or a null image when the frame cannot be read.
QImage convertFrame(Camera::PixelFormat format, const cam::Frame& frame)
{
    const int width = int(frame.format.width);
    const int height = int(frame.format.height);
    const int stride = int(frame.format.bytesPerLine);
    const auto* data = frame.data;
    const qsizetype length = qsizetype(frame.size);
    // Capture rows are top-down: a negative height tells the RGB conversion so.
    const QSize topDown(width, -height);
    switch (format) {
    case Camera::Format_ARGB32: return convertRgb(data, length, topDown, QImage::Format_ARGB32, stride);
    case Camera::Format_RGB32: return convertRgb(data, length, topDown, QImage::Format_RGB32, stride);
    case Camera::Format_RGB24: return convertRgb(data, length, topDown, QImage::Format_RGB888, stride);
    case Camera::Format_BGR24: return convertRgb(data, length, topDown, QImage::Format_BGR888, stride);
    case Camera::Format_YUYV:
    case Camera::Format_NV12: {
        if (length > std::numeric_limits<int>::max())
            return {};
        QImage image(width, height, QImage::Format_RGB888);
        if (image.isNull())
            return {};
        const bool done = format == Camera::Format_YUYV
                              ? YUYV_to_RGB(width, height, data, int(length), image.bits(), stride,
                                            int(image.bytesPerLine()))
                              : NV12_to_RGB(width, height, data, int(length), image.bits(), stride,
                                            int(image.bytesPerLine()));
        return done ? image : QImage();
    }
    case Camera::Format_Jpeg:
        if (length > std::numeric_limits<int>::max())
            return {};
        return QImage::fromData(data, int(length), "jpeg");
    default:
        qWarning() << "pixelFormat" << formatName(format) << "not supported";
        return {};
    }
}

} // namespace

struct Camera::Private
{
    Private(Camera* owner, const QString& id, const QString& description)
        : owner(owner), id(id), description(description)
    {
        valid = openDevice();
    }

    // The streaming thread is stopped and joined before anything it reads goes away.
    ~Private() { device.reset(); }

    bool openDevice()
    {
        auto opened = cam::backend().open(id.toStdString());
        if (!opened) {
            qWarning() << "Failed:" << QString::fromStdString(opened.error());
            return false;
        }
        device = std::move(*opened);
        enumerateStreamCaps();
        return true;
    }

    void enumerateStreamCaps()
    {
        const auto formats = device->formats();
        qDebug() << "stream capabilities:" << formats.size();
        for (const cam::FormatCaps& caps : formats) {
            StreamCap cap;
            cap.size = QSize(int(caps.width), int(caps.height));
            cap.pixelFormat = pixelFormatOf(caps.fourcc);
            cap.fourcc = caps.fourcc;
            for (const cam::FrameInterval& interval : caps.intervals) {
                if (interval.numerator && interval.denominator)
                    cap.frameIntervals.append(intervalIn100ns(interval));
            }
            std::sort(cap.frameIntervals.begin(), cap.frameIntervals.end());
            if (!isAccepted(cap.pixelFormat)) {
                qWarning() << formatName(cap.pixelFormat) << "not supported";
                continue;
            }
            QList<double> rates;
            for (qint64 interval : cap.frameIntervals)
                rates.append(interval > 0 ? double(std::llround(1e9 / double(interval))) / 100.0 : 0.0);
            qDebug() << formatName(cap.pixelFormat) << cap.size << rates
                     << (cap.frameIntervals.isEmpty() ? 0 : cap.frameIntervals.last())
                     << (cap.frameIntervals.isEmpty() ? 0 : cap.frameIntervals.first());
            streamCaps.append(cap);
        }
    }

    int selectStreamCap() const
    {
        for (const QSize& preferred : preferredSizes) {
            if (preferred.width() < 1 || preferred.height() < 1)
                continue;
            QList<int> candidates;
            for (int i = 0; i < streamCaps.size(); ++i) {
                if (streamCaps[i].size == preferred)
                    candidates.append(i);
            }
            if (candidates.isEmpty())
                continue;
            for (PixelFormat format : preferredFormats) {
                for (int i : candidates) {
                    if (streamCaps[i].pixelFormat == format)
                        return i;
                }
            }
            return -1;
        }
        return 0;
    }

    void run()
    {
        if (!device)
            return;
        if (streamCaps.isEmpty()) {
            qWarning() << "no supported settings found";
            return;
        }
        selectedIndex = -1;
        selectedIndex = std::max(0, selectStreamCap());
        const StreamCap& cap = streamCaps[selectedIndex];
        qInfo() << formatName(cap.pixelFormat) << cap.size << fps;
        // The frame time in 100 ns units, truncated, as the rate to ask the driver for.
        cam::StreamRequest request;
        request.fourcc = cap.fourcc;
        request.width = std::uint32_t(cap.size.width());
        request.height = std::uint32_t(cap.size.height());
        request.interval = {std::uint32_t(std::max<qint64>(1, qint64(1e7 / fps))), 10000000u};
        const PixelFormat format = cap.pixelFormat;
        auto started = device->start(
            request, [this, format](const cam::Frame& frame) { onFrame(format, frame); },
            [this](const std::string& reason) {
                QMetaObject::invokeMethod(
                    owner, [owner = owner, text = QString::fromStdString(reason)] { owner->deviceLost(text); },
                    Qt::QueuedConnection);
            });
        if (!started)
            qWarning() << "Failed:" << QString::fromStdString(started.error());
    }

    // On the streaming thread.
    void onFrame(PixelFormat format, const cam::Frame& frame)
    {
        QImage image = convertFrame(format, frame);
        if (image.isNull())
            return;
        QMetaObject::invokeMethod(
            owner, [owner = owner, image = std::move(image)] { emit owner->update(image); }, Qt::QueuedConnection);
        frameArrived.store(true);
    }

    void stop()
    {
        if (device) {
            device->stop();
            device.reset();
        }
        valid = false;
    }

    Camera* owner;
    std::unique_ptr<cam::Device> device;
    std::atomic<bool> frameArrived{false};
    QString id;
    QString description;
    bool valid = false;
    QList<StreamCap> streamCaps;
    int selectedIndex = -1;
    int pendingWatchdogs = 0; // checks armed and not yet run, on the camera's thread
    QList<QSize> preferredSizes{QSize(), QSize(640, 480), QSize(1280, 720)};
    double fps = 30.0;
    QList<PixelFormat> preferredFormats{Format_RGB24, Format_BGR24, Format_ARGB32, Format_RGB32,
                                        Format_YUYV,  Format_NV12,  Format_Jpeg};
};

Camera::Camera(const CameraDeviceInfo& device, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(this, device.id, device.description))
{
    if (!d->valid)
        qWarning() << "Failed to createFilterGraph: " << d->id;
}

Camera::~Camera() = default;

QString Camera::id() const { return d->id; }
QString Camera::description() const { return d->description; }

Camera::PixelFormat Camera::pixelFormat() const
{
    if (d->selectedIndex < 0 || d->selectedIndex >= d->streamCaps.size())
        return Format_Invalid;
    return d->streamCaps[d->selectedIndex].pixelFormat;
}

QSize Camera::size() const
{
    if (d->selectedIndex < 0 || d->selectedIndex >= d->streamCaps.size())
        return QSize(100, 100);
    return d->streamCaps[d->selectedIndex].size;
}

bool Camera::isValid() const { return d->valid; }
double Camera::fps() const { return d->fps; }

QList<QSize> Camera::supportedSizes() const
{
    QList<QSize> sizes;
    for (const StreamCap& cap : d->streamCaps) {
        if (!sizes.contains(cap.size))
            sizes.append(cap.size);
    }
    return sizes;
}

QString Camera::backendName() { return QStringLiteral("V4L2"); }

Camera::PixelFormat Camera::pixelFormatOf(std::uint32_t code)
{
    for (const FourccRow& row : kFourccTable) {
        if (row.code == code)
            return row.format;
    }
    return Format_Invalid;
}

void Camera::setWatchdogInterval(std::chrono::milliseconds interval) { watchdogMs = int(interval.count()); }

void Camera::start(double fps, QSize size)
{
    // A running stream stops before the selection changes under it.
    if (d->device)
        d->device->stop();
    if (!d->valid) {
        auto fresh = std::make_unique<Private>(this, d->id, d->description);
        fresh->pendingWatchdogs = d->pendingWatchdogs;
        if (!fresh->valid)
            qWarning() << "Failed to createFilterGraph: " << fresh->id;
        d = std::move(fresh);
    }
    if (!d->valid)
        return;
    if (fps != 0)
        d->fps = fps;
    d->preferredSizes[0] = size;
    d->frameArrived.store(false);
    d->run();
    armWatchdog();
}

void Camera::stop() { d->stop(); }

void Camera::armWatchdog()
{
    ++d->pendingWatchdogs;
    QTimer::singleShot(watchdogMs.load(), this, [this] {
        --d->pendingWatchdogs;
        if (!d->frameArrived.load()) {
            qWarning() << "Camera frame not arrived! cameraId:" << d->id;
            emit cameraFailed(d->id);
        }
    });
}

void Camera::deviceLost(const QString& reason)
{
    // A device that went away ends the way a silent one does: the watchdog reports it.
    qWarning() << "Failed:" << reason;
    d->frameArrived.store(false);
    if (d->pendingWatchdogs == 0)
        armWatchdog();
}

} // namespace Vexalo::Orvena::Viza
