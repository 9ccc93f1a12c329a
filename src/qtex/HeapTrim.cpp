#include "qtex/HeapTrim.h"

#include <malloc.h>

#include <QJSEngine>

namespace Vexalo::Orvena::QtEx {

HeapTrim::HeapTrim(QJSEngine* engine, QObject* parent)
    : QObject(parent),
      engine(engine)
{
    timer.setSingleShot(true);
    timer.setInterval(delayMs);
    connect(&timer, &QTimer::timeout, this, &HeapTrim::trim);
}

void HeapTrim::request()
{
    timer.start();
}

void HeapTrim::trim()
{
    if (QJSEngine* collecting = engine.data())
        collecting->collectGarbage();
    // After the objects the collection let go are deleted; every thread's heap is trimmed, the
    // render thread's too.
    QTimer::singleShot(0, this, [] { malloc_trim(0); });
}

} // namespace Vexalo::Orvena::QtEx
