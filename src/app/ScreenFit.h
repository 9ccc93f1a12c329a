#pragma once
#include <QMargins>
#include <QObject>
#include <QRect>

namespace Vexalo::Orvena::Viza {

// Where a window of this geometry (without its frame) goes so that, frame and all, it lies
// within the available area of its screen: no larger than the area, moved in where it reaches
// past an edge, never smaller than its own minimum unless the area is.
QRect fitOnScreen(const QRect& window, const QMargins& frame, const QSize& minimum, const QRect& available);

// Fits every top-level window of the program onto its screen as it is shown, and again at its
// first exposure, when the window manager's frame is known: no window opens larger than the
// screen or partly off it. Installed on the application object.
class ScreenFit : public QObject
{
public:
    explicit ScreenFit(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace Vexalo::Orvena::Viza
