#pragma once
#include <QList>
#include <QtGlobal>

namespace Vexalo::Orvena::Viza {

// The last few samples received from a collaboration peer, stamped in the peer's 100-ns ticks
// and kept oldest first, read back at a smoothed point in the middle of their span to absorb
// network jitter. The point follows the local clock with a delay that takes up the offset
// between the two clocks over about ten reads.
class TimedFrameQueue
{
public:
    static constexpr qsizetype Capacity = 5;
    // A stamp this far from the newest, either way, starts the buffer afresh: the peer's clock
    // jumped, or one stamp was wrong. Without it a single stamp far ahead would make every later
    // sample count as older and freeze the playback for good.
    static constexpr qint64 MaxJumpTicks = 2LL * 10'000'000;

    // Refuses a sample older than the newest held one (an equal stamp is taken) and one that
    // holds a value that is not finite.
    bool push(const QList<float>& values, qint64 ticks);
    // The values between the two samples around the read point, blended. Empty without samples;
    // the only sample when there is one; empty when the two samples differ in length. When the
    // point falls on the newest stamp or between two equal stamps, the previous result.
    QList<float> current(qint64 nowTicks);
    // As current, but the nearer of the two samples instead of a blend.
    QList<float> nearest(qint64 nowTicks);

    qsizetype size() const { return frames.size(); }
    qint64 offsetMs() const { return delayMs; }
    void clear();

private:
    struct Frame
    {
        qint64 ticks;
        QList<float> values;
    };
    QList<float> read(qint64 nowTicks, bool blend);

    QList<Frame> frames;
    QList<float> lastResult;
    qint64 delayMs = 0;
};

} // namespace Vexalo::Orvena::Viza
