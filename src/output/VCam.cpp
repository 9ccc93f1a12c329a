#include "output/VCam.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>

#include <cstdint>
#include <cstring>

namespace Vexalo::Orvena::VCam {

namespace {

SharedState sharedState;

VCam::KitBinder& kitBinder()
{
    static VCam::KitBinder binder;
    return binder;
}

platform::vcam::Binding bind()
{
    if (kitBinder())
        return kitBinder()();
    return platform::vcam::bindKit(
        [](const std::string& line) { qWarning().noquote() << QString::fromStdString(line); });
}

// The picture the device shows while no window sends: the middle band of our artwork, kept
// as a BMP beside the program's data. Empty when the folder cannot be had.
QString writeIdlePicture()
{
    QDir folder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (!folder.exists(QStringLiteral("vcam")) && !folder.mkpath(QStringLiteral("vcam")))
        return {};
    if (!folder.cd(QStringLiteral("vcam")))
        return {};
    const QString path = folder.path() + QDir::separator() + QStringLiteral("idle.bmp");
    const QImage art(QStringLiteral(":/images/idle.png"));
    art.copy(0, 420, 1920, 1080).convertToFormat(QImage::Format_RGB888).save(path, "BMP");
    return QDir::toNativeSeparators(path);
}

} // namespace

SharedState& VCam::shared()
{
    return sharedState;
}

void VCam::setKitBinderForTesting(KitBinder binder)
{
    const std::lock_guard lock(sharedState.mutex);
    kitBinder() = std::move(binder);
    sharedState.initialised = false;
    sharedState.control.reset();
    sharedState.installed = false;
    sharedState.inUse = false;
}

void VCam::initialize()
{
    const std::lock_guard lock(sharedState.mutex);
    if (sharedState.initialised)
        return;
    sharedState.initialised = true;

    const platform::vcam::Binding binding = bind();
    if (binding.status == platform::vcam::Binding::Status::FilterMissing) {
        qCritical() << "AddFilterInFile failed!";
        return;
    }
    if (binding.status == platform::vcam::Binding::Status::DriverMissing || !binding.renderer) {
        qCritical() << "VCam Driver not installed!";
        return;
    }
    sharedState.control = binding.renderer;
    sharedState.installed = true;
    platform::vcam::Renderer& kit = *sharedState.control;

    if (kit.SelectDevice(kDeviceName) < 0) {
        qWarning() << "orvena VIZA Virtual Camera not found!";
        kit.SetDeviceName(kDeviceName);
    }
    kit.SetOutputFormat(1920, 1080, 30, 1, 1);
    kit.SetFillMode(1);
    kit.SetMirror(0);
    kit.SetFlip(0);
    kit.SetRotate90(0);

    const QString idle = writeIdlePicture();
    if (idle.isEmpty())
        return;
    // The kit takes no longer path; a cut one would name another file.
    if (static_cast<std::size_t>(idle.size()) > platform::vcam::kMaxIdlePicturePath) {
        qWarning() << "The virtual camera's idle picture path is too long for the device:" << idle;
        return;
    }
    kit.SetIdlePicture(idle.toStdString());
}

VCam::VCam(QObject* parent)
    : QObject(parent)
{
    frameTimer.setTimerType(Qt::PreciseTimer);
    frameTimer.setInterval(1000 / kFrameRate);
    connect(&frameTimer, &QTimer::timeout, this, &VCam::sendFrame);
    initialize();
    const std::lock_guard lock(sharedState.mutex);
    sharedState.instances.append(this);
}

VCam::~VCam()
{
    QList<VCam*> others;
    {
        const std::lock_guard lock(sharedState.mutex);
        if (active && sharedState.control)
            sharedState.control->SendRgb24Frame(nullptr, 0, 0, 0);
        sharedState.instances.removeAll(this);
        // An output that goes while it holds the device frees it, or no other window could
        // ever take it again.
        if (active) {
            sharedState.inUse = false;
            others = sharedState.instances;
        }
    }
    for (VCam* other : std::as_const(others))
        emit other->availableChanged();
}

bool VCam::isInstalled() const
{
    const std::lock_guard lock(sharedState.mutex);
    return sharedState.installed;
}

bool VCam::isAvailable() const
{
    const std::lock_guard lock(sharedState.mutex);
    return !sharedState.inUse || active;
}

bool VCam::isActive() const
{
    return active;
}

void VCam::setActive(bool value)
{
    QList<VCam*> outputs;
    {
        const std::lock_guard lock(sharedState.mutex);
        if (!sharedState.installed || value == active)
            return;
        if (sharedState.inUse == value)
            return;
        sharedState.inUse = value;
        outputs = sharedState.instances;
    }
    for (VCam* output : std::as_const(outputs))
        emit output->availableChanged();
    active = value;
    emit activeChanged();
    emit availableChanged();
    if (!value) {
        frameTimer.stop();
        latest = QImage();
        latestSent = true;
        sendEmptyFrame();
    }
}

void VCam::sendEmptyFrame()
{
    const std::lock_guard lock(sharedState.mutex);
    if (sharedState.control)
        sharedState.control->SendRgb24Frame(nullptr, 0, 0, 0);
}

void VCam::sendImage(QImage image)
{
    if (!active || image.isNull())
        return;
    latest = std::move(image);
    latestSent = false;
    // The first picture goes at once; from then on the frame timer sends.
    if (!frameTimer.isActive()) {
        frameTimer.start();
        sendFrame();
    }
}

void VCam::sendFrame()
{
    if (!active || latest.isNull()) {
        frameTimer.stop();
        return;
    }
    if (!latestSent) {
        latestSent = true;
        QImage image = latest;
        // A grab reads back red first: its red and blue swap in the copy below, which is made
        // anyway, instead of in a conversion of its own.
        const QImage::Format format = image.format();
        const bool redFirst = format == QImage::Format_RGBA8888_Premultiplied || format == QImage::Format_RGBA8888 ||
                              format == QImage::Format_RGBX8888;
        if (!redFirst && format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32 &&
            format != QImage::Format_RGB32)
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int width = image.width();
        const int height = image.height();
        // The kit takes rows bottom-up, as a bitmap of positive height keeps them. The buffer is
        // kept between frames: a fresh one of a full picture costs more than the copy, and a
        // frame of the same picture again is sent from it as it is.
        const std::size_t rowBytes = std::size_t(width) * 4;
        flipped.resize(rowBytes * std::size_t(height));
        for (int y = 0; y < height; ++y) {
            uchar* to = flipped.data() + std::size_t(height - 1 - y) * rowBytes;
            const uchar* from = image.constScanLine(y);
            if (!redFirst) {
                std::memcpy(to, from, rowBytes);
                continue;
            }
            // Whole pixels at a time: red and blue trade places, green and alpha stay.
            for (std::size_t x = 0; x < rowBytes; x += 4) {
                std::uint32_t pixel;
                std::memcpy(&pixel, from + x, 4);
                pixel = (pixel & 0xff00ff00u) | ((pixel & 0xffu) << 16) | ((pixel >> 16) & 0xffu);
                std::memcpy(to + x, &pixel, 4);
            }
        }
        frameWidth = width;
        frameHeight = height;
    }
    const std::lock_guard lock(sharedState.mutex);
    if (sharedState.control)
        sharedState.control->SendRgb32Frame(flipped.data(), frameWidth, frameHeight, 0);
}

} // namespace Vexalo::Orvena::VCam
