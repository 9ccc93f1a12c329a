#pragma once
#include <functional>

#include <QJsonObject>

class QObject;
class QQuickWindow;

namespace Vexalo::Orvena::Viza {

// What the program test asks of a running program, through a local socket named by the
// environment variable VIZA_TEST_HOOKS (read once; the socket is the user's alone): a client
// that sends the line "layout" gets one line of JSON back, the layout of every shown window;
// one that sends "frames" gets {"frames": N}, the frames the program has run so far as
// `frames` counts them (0 without it), so that a test can hold a rate it measures against the
// program's own on a loaded machine. Without the variable nothing listens. The server is a
// child of `owner`.
void startTestHooksIfAsked(QObject* owner, std::function<qint64()> frames = {});

// One shown window as the program test reads it: its title, its geometry and its screen's,
// and every item that shows (visible, not transparent), in tree order, each with its place in
// window coordinates, the rectangle its clipping ancestors leave of it (the window's edge cuts
// nothing here), whether it lies in a list or another flickable (which may scroll it partly out
// of view), and for a text its content size, elision and wrapping.
QJsonObject windowLayout(QQuickWindow* window);

} // namespace Vexalo::Orvena::Viza
