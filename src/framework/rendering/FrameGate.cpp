#include "framework/rendering/FrameGate.h"

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QThread>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "framework/rendering/TextureFiltering.h"

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

std::atomic<bool> serialised = false;

const char* const hookedProperty = "_vizaFrameGate";

// The GUI thread's offscreen drawing holds the gate for its thread.
const void* thisThread()
{
    static thread_local const char mark = 0;
    return &mark;
}

// What the gate knows of one window's drawing. Its frames hold the gate as the window, from
// their rendering to their end, all within the frame's begin and end. A grab (grabWindow) draws
// the scene outside any frame: it holds the gate as a holder of its own from its rendering until
// it has returned to the GUI thread, so the window's next frame takes the gate anew instead of
// finding it held.
struct WindowDrawing
{
    std::atomic<bool> inFrame = false;
    std::atomic<bool> grabbing = false;
    const char grab = 0;
};

// The windows' drawings by holder (the window, its grab), while the window lives: a holder among
// them whose drawing is over holds the gate for nothing, by a path the gate does not know of, and
// is known to be gone. Other holders (offscreen drawings) give it back in the scope that took it.
std::mutex drawingsMutex;
std::unordered_map<const void*, std::shared_ptr<const std::atomic<bool>>> drawings;

bool drawingOver(const void* holder)
{
    const std::lock_guard lock(drawingsMutex);
    const auto found = drawings.find(holder);
    return found != drawings.end() && !found->second->load();
}

// A drawing waits for the gate as long as another drawing holds it: the driver's rasteriser does
// not hold two at once, so past the limit it does not draw beside the other but waits on, the
// window showing its last picture meanwhile, unless the holder is known to be gone. The first
// wait that runs out is logged, once for the run: under a heavy load every window would log one
// at each of its frames.
void takeGate(const void* holder, const char* what)
{
    FrameGate& gate = FrameGate::windows();
    if (gate.acquire(holder, kFrameGateLimit, drawingOver))
        return;
    static std::atomic<bool> logged = false;
    if (!logged.exchange(true))
        qWarning() << "[FrameGate] a frame waited" << kFrameGateLimit.count() << "ms for another window's and waits"
                   << "on (said once):" << what;
    while (!gate.acquire(holder, kFrameGateLimit, drawingOver)) {
    }
}

// Hooks every Qt Quick window as it is first shown, before its first frame.
class WindowWatcher final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Expose || type == QEvent::PlatformSurface) {
            if (auto* window = qobject_cast<QQuickWindow*>(watched))
                gateFramesOf(window);
        }
        return false;
    }
};

bool probeable()
{
    return QGuiApplication::instance() && QGuiApplication::platformName() != QLatin1String("offscreen");
}

std::unique_ptr<QOpenGLContext> makeProbeContext()
{
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create())
        return nullptr;
    return context;
}

// The context startRendererProbe makes on a thread of its own, handed to the GUI thread.
std::future<std::unique_ptr<QOpenGLContext>> pendingContext;

QByteArray probeRenderer()
{
    if (!probeable())
        return {};
    const std::unique_ptr<QOpenGLContext> context = pendingContext.valid() ? pendingContext.get() : makeProbeContext();
    if (!context)
        return {};
    // The surface is made on the GUI thread: on some platforms it is a hidden window.
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return {};
    QByteArray renderer;
    if (const auto* name = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER)))
        renderer = name;
    context->doneCurrent();
    return renderer;
}

} // namespace

bool FrameGate::acquire(const void* who, std::chrono::milliseconds limit, bool (*holderGone)(const void* holder))
{
    std::unique_lock lock(mutex);
    if (holder == who)
        return true;
    // Asked under the lock: a holder that takes the gate again does so after this.
    if (!opened.wait_for(lock, limit, [this] { return holder == nullptr; }) && !(holderGone && holderGone(holder)))
        return false;
    holder = who;
    return true;
}

void FrameGate::release(const void* who)
{
    {
        std::lock_guard lock(mutex);
        if (holder == nullptr || holder != who)
            return;
        holder = nullptr;
    }
    opened.notify_one();
}

bool FrameGate::heldBy(const void* who) const
{
    std::lock_guard lock(mutex);
    return holder != nullptr && holder == who;
}

FrameGate& FrameGate::windows()
{
    static FrameGate gate;
    return gate;
}

bool FrameGate::windowsSerialised()
{
    return serialised.load();
}

FrameGateScope::FrameGateScope()
{
    if (!FrameGate::windowsSerialised() || FrameGate::windows().heldBy(thisThread()))
        return;
    takeGate(thisThread(), "an offscreen drawing");
    taken = true;
}

FrameGateScope::~FrameGateScope()
{
    if (taken)
        FrameGate::windows().release(thisThread());
}

void gateFramesOf(QQuickWindow* window)
{
    if (!window || window->property(hookedProperty).toBool())
        return;
    window->setProperty(hookedProperty, true);
    // On the window's render thread, from the frame's rendering to its swap: a frame that
    // renders always goes on to its end, where a frame whose beginning failed or whose
    // synchronisation changed nothing renders nothing. A window that goes while it holds the
    // gate gives it back.
    const void* holder = window;
    const auto drawing = std::make_shared<WindowDrawing>();
    const void* grab = &drawing->grab;
    {
        const std::lock_guard lock(drawingsMutex);
        drawings[holder] = std::shared_ptr<const std::atomic<bool>>(drawing, &drawing->inFrame);
        drawings[grab] = std::shared_ptr<const std::atomic<bool>>(drawing, &drawing->grabbing);
    }
    auto begin = [drawing] { drawing->inFrame = true; };
    auto take = [window, holder, drawing, grab] {
        if (drawing->inFrame) {
            takeGate(holder, "a window's frame");
            return;
        }
        drawing->grabbing = true;
        takeGate(grab, "a window's grab");
        // The GUI thread waits in grabWindow until the grab is done, and only then gets to this.
        QMetaObject::invokeMethod(
            window,
            [drawing, grab] {
                FrameGate::windows().release(grab);
                drawing->grabbing = false;
            },
            Qt::QueuedConnection);
    };
    auto give = [holder, drawing] {
        FrameGate::windows().release(holder);
        drawing->inFrame = false;
    };
    auto gone = [holder, grab] {
        {
            const std::lock_guard lock(drawingsMutex);
            drawings.erase(holder);
            drawings.erase(grab);
        }
        FrameGate::windows().release(holder);
        FrameGate::windows().release(grab);
    };
    QObject::connect(window, &QQuickWindow::beforeFrameBegin, window, begin, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::beforeRendering, window, take, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterFrameEnd, window, give, Qt::DirectConnection);
    QObject::connect(window, &QObject::destroyed, gone);
}

void startRendererProbe()
{
    if (!probeable() || pendingContext.valid())
        return;
    // The platform sets up its GL support on first use, which is not safe from two threads at
    // once: it is set up here, which loads no driver. Without GL there is nothing to probe.
    QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    if (!platform || !platform->hasCapability(QPlatformIntegration::OpenGL))
        return;
    QThread* gui = QCoreApplication::instance()->thread();
    pendingContext = std::async(std::launch::async, [gui] {
        std::unique_ptr<QOpenGLContext> context = makeProbeContext();
        if (context)
            context->moveToThread(gui);
        return context;
    });
}

void dropRendererProbe()
{
    if (pendingContext.valid())
        pendingContext.get();
}

QByteArray serialiseWindowFramesOnSoftwareRenderer()
{
    const QByteArray renderer = probeRenderer();
    if (renderer.isEmpty() || !isSoftwareRenderer(renderer) || serialised.exchange(true))
        return renderer;
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new WindowWatcher(app));
    qInfo().noquote() << "[FrameGate] software renderer" << renderer << ": the windows draw one at a time";
    return renderer;
}

} // namespace Vexalo::Orvena::Framework::Rendering
