#include "tracking/camera/AnalysisThreads.h"

#include <QList>
#include <QPointer>
#include <QThread>

namespace Vexalo::Orvena::Viza {

namespace {
QList<QPointer<QThread>>& runningThreads()
{
    static QList<QPointer<QThread>> threads;
    return threads;
}
} // namespace

void registerAnalysisThread(QThread* thread)
{
    QList<QPointer<QThread>>& threads = runningThreads();
    threads.removeIf([](const QPointer<QThread>& entry) { return entry.isNull(); });
    threads.append(thread);
}

void finishAnalysisThreads()
{
    const QList<QPointer<QThread>> threads = std::exchange(runningThreads(), {});
    for (const QPointer<QThread>& thread : threads) {
        if (!thread)
            continue;
        thread->quit();
        thread->wait();
        // The thread's own deleteLater needs an event loop that may never run again.
        delete thread.data();
    }
}

} // namespace Vexalo::Orvena::Viza
