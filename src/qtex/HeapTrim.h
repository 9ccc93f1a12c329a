#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>

class QJSEngine;

namespace Vexalo::Orvena::QtEx {

// Gives what the heap holds free back to the system, a moment after the last of a burst of
// requests. What a taken-down particle system held (its particles, their buffers, its panel of
// editors and their bindings) is freed in many small blocks between others that stay, which the
// heap keeps for itself: a preset of 64 systems replaced by one left the program a third of a
// gigabyte larger. A request comes when something large has been taken down; the moment lets
// the items' deferred deletion and the render thread's release of their nodes come first, and
// the engine's garbage (the bindings and values of what is gone) is collected before the heap
// gives back what is free.
class HeapTrim : public QObject
{
    Q_OBJECT
public:
    // The engine whose garbage is collected first (none: the heap alone).
    explicit HeapTrim(QJSEngine* engine = nullptr, QObject* parent = nullptr);

    // The wait after the last request.
    static constexpr int delayMs = 1000;

    Q_INVOKABLE void request();

private:
    void trim();

    QPointer<QJSEngine> engine;
    QTimer timer;
};

} // namespace Vexalo::Orvena::QtEx
