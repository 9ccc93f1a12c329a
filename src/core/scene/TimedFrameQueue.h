#pragma once
#include <QList>
#include <QtGlobal>

namespace Vexalo::Orvena::Viza {

// The last few frames received from a collaboration peer (system-clock ticks of 100 ns, oldest
// first), read back at a smoothed point in the middle of their span to absorb network jitter.
class TimedFrameQueue
{
public:
    static constexpr qsizetype Capacity = 5;

    // Refuses a frame older than the newest held one (an equal time is taken).
    bool push(const QList<float>& frame, qint64 ticks);
    // Empty without frames, or when the two frames around the point differ in length.
    QList<float> current(qint64 nowTicks);

    qsizetype size() const { return frames.size(); }
    qint64 offsetMs() const { return offset; }

private:
    struct Frame
    {
        qint64 ticks;
        QList<float> values;
    };
    QList<Frame> frames;
    qint64 offset = 0;
};

} // namespace Vexalo::Orvena::Viza
