#pragma once
// One window draws at a time on a renderer without a GPU.
//
// There every window's drawing goes through the software rasteriser the GL driver shares
// between all of its contexts, and that rasteriser does not hold up to several windows'
// render threads drawing at once: with a second window open it crashed now and then, on a
// loaded machine, at its check of which pending frames use a resource. There each window's
// frame, from its rendering to its swap, and each offscreen drawing of the GUI thread, waits
// for the gate; with a GPU the windows draw side by side as before.

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <mutex>

class QQuickWindow;

namespace Vexalo::Orvena::Framework::Rendering {

// A lock held for a holder: a window, or a thread for the GUI thread's offscreen drawing. Its
// holder takes it again without waiting, and only its holder gives it back, from any thread: a
// window gone while its render thread held it gives it back as it goes. A wait has a limit; the
// program's drawings wait on past it (logged once), as drawing beside another is what the gate
// is there to prevent, unless the holder is a window's drawing that is over.
class FrameGate
{
public:
    // Whether HOLDER holds the gate afterwards (false: the wait ran out). Where the wait runs out
    // and `holderGone` says the one holding it has gone without giving it back, HOLDER takes it.
    bool acquire(const void* holder, std::chrono::milliseconds limit, bool (*holderGone)(const void* holder) = nullptr);
    // Gives the gate back if HOLDER holds it.
    void release(const void* holder);
    bool heldBy(const void* holder) const;

    // The program's gate, which every window and offscreen drawing on a software renderer
    // passes. Windows pass it once gateFramesOf hooked them; offscreen drawings only once
    // serialiseWindowFramesOnSoftwareRenderer found a software renderer.
    static FrameGate& windows();
    static bool windowsSerialised();

private:
    mutable std::mutex mutex;
    std::condition_variable opened;
    const void* holder = nullptr;
};

// How long a frame waits for another window's before the wait is logged.
inline constexpr std::chrono::milliseconds kFrameGateLimit{2000};

// Holds the program's gate for a scope: a frame's drawing on the GUI thread.
class FrameGateScope
{
public:
    FrameGateScope();
    ~FrameGateScope();
    FrameGateScope(const FrameGateScope&) = delete;
    FrameGateScope& operator=(const FrameGateScope&) = delete;

private:
    bool taken = false;
};

// Makes the window's frames pass the program's gate; a window passed twice is hooked once.
void gateFramesOf(QQuickWindow* window);

// Starts making the context serialiseWindowFramesOnSoftwareRenderer asks, on a thread of its own:
// the first context loads the GL driver, a good part of a start on a software renderer, which
// the GUI thread meanwhile spends on its own setting up. Call on the GUI thread with the
// application object made; serialiseWindowFramesOnSoftwareRenderer waits for the context.
void startRendererProbe();
// Waits for a probe started and not asked, and drops its context: for a start that ends early,
// while the application object lives.
void dropRendererProbe();

// Asks a GL context of the default format which renderer draws; on a software renderer every
// Qt Quick window made from now on passes the gate. Call with the application object made and
// before the first window. Returns the renderer's name (empty where no context could be made).
QByteArray serialiseWindowFramesOnSoftwareRenderer();

} // namespace Vexalo::Orvena::Framework::Rendering
