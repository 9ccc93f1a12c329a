#pragma once
#include <QObject>
#include <QQuickWindow>

namespace viza_test {

// Counts a window's frames on the test's own thread. A threaded render loop emits frameSwapped
// on its render thread, so a spy connected straight to it (QSignalSpy) is written there while
// the test reads it and destroys it, which corrupted the heap of loaded runs. Through a receiver
// of the test's thread each frame is posted to it, and the receiver's end drops those still on
// their way. The count moves while the test lets events in (QTest::qWait, qWaitFor).
class FrameCounter
{
public:
    explicit FrameCounter(QQuickWindow* window)
    {
        QObject::connect(window, &QQuickWindow::frameSwapped, &receiver, [this] { ++frames; });
    }
    FrameCounter(const FrameCounter&) = delete;
    FrameCounter& operator=(const FrameCounter&) = delete;

    int count() const { return frames; }

private:
    int frames = 0;
    QObject receiver;
};

} // namespace viza_test
