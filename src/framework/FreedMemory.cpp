#include "framework/FreedMemory.h"

#include <malloc.h>

#include <atomic>

#include <QCoreApplication>
#include <QTimer>

namespace Vexalo::Orvena::Framework {

namespace {

// Long enough for the render thread's next frame, which frees what a removed model drew with.
constexpr int settleMs = 500;

std::atomic_bool trimPending{false};

} // namespace

void keepFreedBlocksReturnable()
{
    // A threshold set by hand is no longer moved by the heap itself.
    mallopt(M_MMAP_THRESHOLD, ownMappingBytes);
    mallopt(M_TRIM_THRESHOLD, ownMappingBytes);
}

void returnFreedMemorySoon()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || trimPending.exchange(true))
        return;
    QMetaObject::invokeMethod(app, [app] {
        QTimer::singleShot(settleMs, app, [] {
            trimPending = false;
            malloc_trim(0);
        });
    }, Qt::QueuedConnection);
}

} // namespace Vexalo::Orvena::Framework
