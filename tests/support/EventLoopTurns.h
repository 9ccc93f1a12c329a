#pragma once
#include <algorithm>
#include <functional>

#include <QList>
#include <QTest>
#include <QTimer>

namespace viza_test {

// The most `count` grew from one turn of the event loop to the next while the loop ran until
// `done` (or the wait ran out): how much work one turn took on, seen from a zero timer.
inline qsizetype largestStepPerTurn(const std::function<qsizetype()>& count, const std::function<bool()>& done,
                                    int waitMs)
{
    QList<qsizetype> seen;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] { seen.append(count()); });
    turn.start();
    // A wait that runs out shows in the caller's own check of `done`.
    const bool finished = QTest::qWaitFor(done, waitMs);
    (void)finished;
    turn.stop();
    seen.append(count());
    qsizetype most = 0;
    qsizetype before = 0;
    for (qsizetype now : seen) {
        most = std::max(most, now - before);
        before = now;
    }
    return most;
}

} // namespace viza_test
