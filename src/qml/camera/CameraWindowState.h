#pragma once
#include <functional>

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace Vexalo::Orvena::Viza::Qml {

// The camera window's busy mark and its two hints. The preview is busy until a frame is
// analysed and again 500 ms after the last one; while the window shows the preview, 5 s of
// being busy bring the hint about a camera that gives no picture, and 5 s of frames without a
// face the hint about tracking. The clock is replaceable so the delays can be stepped.
class CameraWindowState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool showBusyFaq READ showBusyFaq NOTIFY showBusyFaqChanged FINAL)
    Q_PROPERTY(bool showTrackingFaq READ showTrackingFaq NOTIFY showTrackingFaqChanged FINAL)
    Q_PROPERTY(bool formVisible READ formVisible WRITE setFormVisible NOTIFY formVisibleChanged FINAL)
    Q_PROPERTY(bool previewVisible READ previewVisible WRITE setPreviewVisible NOTIFY previewVisibleChanged FINAL)

public:
    static constexpr qint64 BusyAfterMs = 500;
    static constexpr qint64 HintAfterMs = 5000;

    explicit CameraWindowState(QObject* parent = nullptr);
    ~CameraWindowState() override;

    bool busy() const;
    bool showBusyFaq() const;
    bool showTrackingFaq() const;
    bool formVisible() const;
    void setFormVisible(bool visible);
    bool previewVisible() const;
    void setPreviewVisible(bool visible);

    // The row whose value tells whether a face is seen; null: none is seen.
    void setFaceFoundAdjuster(QObject* row);

    // Milliseconds of a monotonic clock; null restores the real one. Tests step their clock and
    // call poll().
    void setClock(std::function<qint64()> clock);

public slots:
    // Applies every delay that has run out by now; also when the face-found row's value changes.
    void poll();
    void frameProcessed();

signals:
    void busyChanged();
    void showBusyFaqChanged();
    void showTrackingFaqChanged();
    void formVisibleChanged();
    void previewVisibleChanged();

private:
    qint64 now() const;
    bool faceFound() const;
    void update();
    void schedule();

    std::function<qint64()> clock;
    QTimer timer;
    QPointer<QObject> faceFoundRow;
    bool isBusy = true;
    bool busyFaq = false;
    bool trackingFaq = false;
    bool form = false;
    bool preview = false;
    // When busy returns (-1: not pending), and since when each hint's condition holds.
    qint64 busyAt = -1;
    qint64 busySince = -1;
    qint64 noFaceSince = -1;
};

} // namespace Vexalo::Orvena::Viza::Qml
