#include "framework/rendering/FrameGate.h"

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include <atomic>

#include "framework/rendering/TextureFiltering.h"

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

std::atomic<bool> serialised = false;

const char* const hookedProperty = "_vizaFrameGate";

void takeGate(const char* what)
{
    if (!FrameGate::windows().acquire(kFrameGateLimit))
        qWarning() << "[FrameGate] a frame waited" << kFrameGateLimit.count() << "ms for another window's and draws"
                   << "anyway:" << what;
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

QByteArray probeRenderer()
{
    if (!QGuiApplication::instance() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return {};
    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    QByteArray renderer;
    if (const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER)))
        renderer = name;
    context.doneCurrent();
    return renderer;
}

} // namespace

bool FrameGate::acquire(std::chrono::milliseconds limit)
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(mutex);
    if (held && holder == self)
        return true;
    if (!opened.wait_for(lock, limit, [this] { return !held; }))
        return false;
    held = true;
    holder = self;
    return true;
}

void FrameGate::release()
{
    {
        std::lock_guard lock(mutex);
        if (!held || holder != std::this_thread::get_id())
            return;
        held = false;
        holder = {};
    }
    opened.notify_one();
}

bool FrameGate::heldByThisThread() const
{
    std::lock_guard lock(mutex);
    return held && holder == std::this_thread::get_id();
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
    if (!FrameGate::windowsSerialised() || FrameGate::windows().heldByThisThread())
        return;
    takeGate("an offscreen drawing");
    taken = FrameGate::windows().heldByThisThread();
}

FrameGateScope::~FrameGateScope()
{
    if (taken)
        FrameGate::windows().release();
}

void gateFramesOf(QQuickWindow* window)
{
    if (!window || window->property(hookedProperty).toBool())
        return;
    window->setProperty(hookedProperty, true);
    // All on the window's render thread: from the frame's synchronisation (or its rendering,
    // for a frame without one) to its swap, and from the start of its teardown to its end. A
    // frame whose beginning failed goes no further than that, so it never takes the gate.
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [] { takeGate("a window's frame"); },
                     Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::beforeRendering, window, [] { takeGate("a window's frame"); },
                     Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterFrameEnd, window, [] { FrameGate::windows().release(); },
                     Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::sceneGraphAboutToStop, window,
                     [] { takeGate("a window's teardown"); }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, window, [] { FrameGate::windows().release(); },
                     Qt::DirectConnection);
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
