#include "qml/camera/CameraWindowState.h"

#include <QElapsedTimer>
#include <QVariant>

namespace Vexalo::Orvena::Viza::Qml {

namespace {

qint64 monotonicMs()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

} // namespace

CameraWindowState::CameraWindowState(QObject* parent)
    : QObject(parent)
{
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &CameraWindowState::poll);
    update();
}

CameraWindowState::~CameraWindowState() = default;

bool CameraWindowState::busy() const
{
    return isBusy;
}

bool CameraWindowState::showBusyFaq() const
{
    return busyFaq;
}

bool CameraWindowState::showTrackingFaq() const
{
    return trackingFaq;
}

bool CameraWindowState::formVisible() const
{
    return form;
}

void CameraWindowState::setFormVisible(bool visible)
{
    if (visible == form)
        return;
    form = visible;
    emit formVisibleChanged();
    update();
}

bool CameraWindowState::previewVisible() const
{
    return preview;
}

void CameraWindowState::setPreviewVisible(bool visible)
{
    if (visible == preview)
        return;
    preview = visible;
    emit previewVisibleChanged();
    update();
}

void CameraWindowState::setFaceFoundAdjuster(QObject* row)
{
    if (faceFoundRow == row)
        return;
    if (faceFoundRow)
        disconnect(faceFoundRow, nullptr, this, nullptr);
    faceFoundRow = row;
    if (row)
        connect(row, SIGNAL(valueChanged(float)), this, SLOT(poll()));
    update();
}

void CameraWindowState::setClock(std::function<qint64()> replacement)
{
    clock = std::move(replacement);
}

qint64 CameraWindowState::now() const
{
    return clock ? clock() : monotonicMs();
}

bool CameraWindowState::faceFound() const
{
    return faceFoundRow && faceFoundRow->property("value").toFloat() > 0.0f;
}

void CameraWindowState::frameProcessed()
{
    busyAt = now() + BusyAfterMs;
    if (isBusy) {
        isBusy = false;
        emit busyChanged();
    }
    update();
}

void CameraWindowState::poll()
{
    update();
}

void CameraWindowState::update()
{
    const qint64 t = now();
    if (busyAt >= 0 && t >= busyAt) {
        busyAt = -1;
        if (!isBusy) {
            isBusy = true;
            emit busyChanged();
        }
    }
    const bool shown = form && preview;
    // Each hint's delay starts again whenever its condition begins anew.
    const bool busyCondition = shown && isBusy;
    const bool trackingCondition = shown && !isBusy && !faceFound();
    if (!busyCondition)
        busySince = -1;
    else if (busySince < 0)
        busySince = t;
    if (!trackingCondition)
        noFaceSince = -1;
    else if (noFaceSince < 0)
        noFaceSince = t;
    const bool newBusyFaq = busySince >= 0 && t - busySince >= HintAfterMs;
    const bool newTrackingFaq = noFaceSince >= 0 && t - noFaceSince >= HintAfterMs;
    if (newBusyFaq != busyFaq) {
        busyFaq = newBusyFaq;
        emit showBusyFaqChanged();
    }
    if (newTrackingFaq != trackingFaq) {
        trackingFaq = newTrackingFaq;
        emit showTrackingFaqChanged();
    }
    schedule();
}

void CameraWindowState::schedule()
{
    const qint64 t = now();
    qint64 next = -1;
    const auto consider = [&next](qint64 at) {
        if (at >= 0 && (next < 0 || at < next))
            next = at;
    };
    consider(busyAt);
    if (busySince >= 0 && !busyFaq)
        consider(busySince + HintAfterMs);
    if (noFaceSince >= 0 && !trackingFaq)
        consider(noFaceSince + HintAfterMs);
    if (next < 0) {
        timer.stop();
        return;
    }
    timer.start(static_cast<int>(std::max<qint64>(0, next - t)));
}

} // namespace Vexalo::Orvena::Viza::Qml
