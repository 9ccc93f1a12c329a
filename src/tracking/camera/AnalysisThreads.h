#pragma once
#include <QMutex>

class QThread;

namespace Vexalo::Orvena::Viza {

// The latest-frame rule of an analysis worker: every frame is counted at the moment it is
// announced (a direct call on the announcing thread) and the worker analyses a dequeued frame
// only when no newer one is pending. The mutex guards the count and nothing else.
class LatestFrameGate
{
public:
    void announce()
    {
        QMutexLocker lock(&m_mutex);
        ++m_pending;
    }
    // True when the frame just dequeued is the newest one announced.
    bool take()
    {
        QMutexLocker lock(&m_mutex);
        return --m_pending <= 0;
    }

private:
    QMutex m_mutex;
    int m_pending = 0;
};

// Every analysis thread that runs, so that the program can end them before the trackers and the
// core they call go: a thread whose last user let it go is only asked to quit.
void registerAnalysisThread(QThread* thread);
// Asks every analysis thread to quit and waits for each, then deletes the thread objects. GUI
// thread; the core calls it before it destroys the trackers.
void finishAnalysisThreads();

} // namespace Vexalo::Orvena::Viza
