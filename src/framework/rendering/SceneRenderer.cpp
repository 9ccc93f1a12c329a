#include "framework/rendering/SceneRenderer.h"

#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QQuickWindow>
#include <QRgba64>
#include <QRunnable>
#include <QSGRendererInterface>
#include <QTimer>
#include <private/qquickwindow_p.h>
#include <private/qrhi_p.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "framework/image/Image.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/Model.h"
#include "framework/rendering/BackgroundImageRenderer.h"
#include "framework/rendering/ImageRenderer.h"
#include "framework/rendering/ItemContainer.h"
#include "framework/rendering/ModelRenderer.h"
#include "framework/rendering/NativeModelRenderer.h"
#include "framework/rendering/RhiD3D11.h"
#include "framework/rendering/RhiOffscreenRenderTarget.h"
#include "framework/rendering/WindowRhi.h"
#include "framework/rendering/delegates/SceneRendererDelegate.h"
#include "framework/scene/Scene.h"
#include "framework/transform/Transform2D.h"

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

constexpr qint64 kFirstModelId = 10000;
constexpr qint64 kLastModelId = 19999;

bool isModelId(qint64 id)
{
    return id >= kFirstModelId && id <= kLastModelId;
}

QVector2D mapped(const QMatrix4x4& matrix, const QVector2D& point)
{
    return matrix.map(QVector3D(point, 0.0f)).toVector2D();
}

class SceneRendererDelegateImpl final : public Framework::SceneRendererDelegate
{
public:
    explicit SceneRendererDelegateImpl(SceneRenderer* renderer) : m_renderer(renderer) {}

    QVector2D mapFromView(const QVector2D& point) const override
    {
        return m_renderer ? mapped(mvpMatrix().inverted(), point) : point;
    }
    QVector2D mapToView(const QVector2D& point) const override
    {
        return m_renderer ? mapped(mvpMatrix(), point) : point;
    }
    QVector2D mapToWorld(const QVector2D& point) const override
    {
        return m_renderer ? mapped(worldMatrix(), point) : point;
    }
    QMatrix4x4 projectionMatrix() const override
    {
        const SceneRenderer* r = m_renderer.data();
        return r ? r->projectionMatrix() : QMatrix4x4();
    }
    QMatrix4x4 viewMatrix() const override
    {
        const SceneRenderer* r = m_renderer.data();
        return r ? r->viewMatrix() : QMatrix4x4();
    }
    QMatrix4x4 worldMatrix() const override
    {
        const SceneRenderer* r = m_renderer.data();
        return r ? r->worldMatrix() : QMatrix4x4();
    }
    QMatrix4x4 mvpMatrix() const override
    {
        const SceneRenderer* r = m_renderer.data();
        return r ? r->mvpMatrix() : QMatrix4x4();
    }
    QMatrix4x4 localMatrix() const override
    {
        const SceneRenderer* r = m_renderer.data();
        return r ? r->localMatrix() : QMatrix4x4();
    }
    void setMatrix(const QMatrix4x4& matrix) override
    {
        if (SceneRenderer* r = m_renderer.data())
            r->setMatrix(matrix);
    }
    void translate(const QVector2D& offset) override
    {
        if (SceneRenderer* r = m_renderer.data())
            r->translate(offset);
    }
    void zoom(float factor, const QVector2D& centre) override
    {
        if (SceneRenderer* r = m_renderer.data())
            r->zoom(factor, centre);
    }
    void rotate(float degrees, const QVector2D& centre) override
    {
        if (SceneRenderer* r = m_renderer.data())
            r->rotate(degrees, centre);
    }
    void setBackgroundColor(const QColor& color) override
    {
        if (SceneRenderer* r = m_renderer.data())
            r->setBackgroundColor(color);
    }
    QColor backgroundColor() const override
    {
        const SceneRenderer* r = m_renderer.data();
        return r ? r->backgroundColor() : QColor();
    }

private:
    QPointer<SceneRenderer> m_renderer;
};

// An object of the frame in draw order; equal draw orders keep the scene's list order.
struct Ordered
{
    Framework::SceneObject object;
    int drawOrder = 0;
    int position = 0;
    // Drawn inside another model's sequence rather than in its own place.
    bool layered = false;
};

// One object drawn inside another model's sequence (interlayer) or around it (wrap), at a
// position of a sequence; `rank` is its place in the frame's draw order.
struct Layered
{
    quint64 target = 0;
    int order = 0;
    int drawOrder = 0;
    int rank = 0;
    Framework::SceneObject object;
};

// The entries of one target in a list sorted by target first.
std::pair<const Layered*, const Layered*> entriesOf(const std::vector<Layered>& list, quint64 target)
{
    const Layered* first = list.data();
    const Layered* last = first + list.size();
    first = std::lower_bound(first, last, target, [](const Layered& a, quint64 t) { return a.target < t; });
    last = std::upper_bound(first, last, target, [](quint64 t, const Layered& a) { return t < a.target; });
    return {first, last};
}

// A layering order is a position in a model's sequence of drawables and offscreen groups; the
// orders are stored as set, so one outside the sequence is taken to its nearer end here. A
// negative one would otherwise read as "to the end" and draw the model twice.
int clampedOrder(int order, const ModelRenderer* renderer)
{
    const Framework::Model* model = renderer->model();
    return std::clamp(order, 0, model ? model->drawableAndOffscreenCount() : 0);
}

QRhiSwapChain* swapChainOf(QQuickWindow* window)
{
    return QQuickWindowPrivate::get(window)->swapchain;
}

} // namespace

struct SceneRenderer::Impl
{
    QPointer<Framework::Scene> scene;
    QRhi* rhi = nullptr;
    QRhiSwapChain* swapChain = nullptr;
    RhiOffscreenRenderTarget* offscreenTarget = nullptr;
    QColor backgroundColor = Qt::transparent;
    BackgroundImageRenderer* backgroundRenderer = nullptr;
    QHash<quint64, RendererNode*> renderers;
    QList<RendererNode*> pendingReleases;
    QSize maskTextureSize;
    int maskRenderTextureCount = 0;
    bool highPrecisionMask = true;
    TextureFiltering textureFiltering = TextureFiltering::Automatic;
    QSizeF viewportSize;
    Framework::Transform2D transform;
    // The QRhi's cleanup list is touched only where the QRhi draws, so the callback is added
    // at the first draw rather than where the QRhi is handed over (possibly the GUI thread).
    bool cleanupRegistered = false;
    // The window whose scene graph teardown is followed, and the one the QRhi came from.
    QPointer<QQuickWindow> watchedWindow;
    QPointer<QQuickWindow> rhiWindow;
    // The frame's lists, kept from frame to frame so that a frame allocates nothing once the
    // scene's objects have been seen.
    std::vector<Ordered> ordered;
    std::vector<Layered> interlayers;
    std::vector<Layered> wraps;
    int modelsDrawn = 0;

    void watchRhi(SceneRenderer* owner);

    template <class Function>
    void forEachModelRenderer(Function&& function) const
    {
        for (RendererNode* node : renderers) {
            if (auto* model = qobject_cast<ModelRenderer*>(node))
                function(model);
        }
    }
};

SceneRenderer::SceneRenderer(QObject* parent) : RendererNode(parent), d(std::make_unique<Impl>())
{
    d->offscreenTarget = new RhiOffscreenRenderTarget(this);
    d->backgroundRenderer = new BackgroundImageRenderer(this);
    d->backgroundRenderer->setParentNode(this);
}

SceneRenderer::~SceneRenderer()
{
    // The children release what they hold on the GPU as they go, through the drawing thread.
    d->offscreenTarget->deleteLater();
    d->backgroundRenderer->deleteLater();
    for (RendererNode* node : std::as_const(d->renderers))
        node->deleteLater();
    for (RendererNode* node : std::as_const(d->pendingReleases))
        node->deleteLater();
}

QMatrix4x4 SceneRenderer::projectionMatrix() const
{
    QMatrix4x4 projection;
    if (!d->viewportSize.isEmpty())
        projection.scale(static_cast<float>(600.0 / d->viewportSize.width()),
                         static_cast<float>(600.0 / d->viewportSize.height()));
    return projection;
}

QMatrix4x4 SceneRenderer::localMatrix() const
{
    return d->transform.toMatrix();
}

void SceneRenderer::setRhi(QRhi* rhi, QRhiSwapChain* swapChain)
{
    if (!rhi)
        return;
    if (d->rhi) {
        qWarning() << "SceneRenderer already has a QRhi set, cannot change it.";
        return;
    }
    d->rhi = rhi;
    d->swapChain = swapChain;
    d->backgroundRenderer->setRhi(rhi, swapChain);
    for (RendererNode* node : std::as_const(d->renderers))
        node->setRhi(rhi, swapChain);
}

void SceneRenderer::Impl::watchRhi(SceneRenderer* owner)
{
    if (cleanupRegistered || !rhi)
        return;
    cleanupRegistered = true;
    // The renderer may go before its QRhi: the callback must not reach it then, nor release a
    // later QRhi when this one goes.
    QPointer<SceneRenderer> self(owner);
    rhi->addCleanupCallback([self](QRhi* dying) {
        if (SceneRenderer* renderer = self.data(); renderer && renderer->d->rhi == dying)
            renderer->releaseRhi();
    });
}

void SceneRenderer::releaseRhi()
{
    d->offscreenTarget->release();
    d->backgroundRenderer->releaseRhi();
    for (RendererNode* node : std::as_const(d->renderers))
        node->releaseRhi();
    for (RendererNode* node : std::as_const(d->pendingReleases))
        node->releaseRhi();
    d->rhi = nullptr;
    d->swapChain = nullptr;
    d->cleanupRegistered = false;
    d->rhiWindow.clear();
}

bool SceneRenderer::isReady() const
{
    return d->scene && d->rhi;
}

void SceneRenderer::setScene(Framework::Scene* scene)
{
    if (!scene || scene == d->scene.data())
        return;
    if (Framework::Scene* previous = d->scene.data())
        disconnect(previous, &Framework::Scene::added, this, &SceneRenderer::addObjectRenderer);
    d->scene = scene;
    scene->setRendererDelegate(std::make_unique<SceneRendererDelegateImpl>(this));
    connect(scene, &Framework::Scene::added, this, &SceneRenderer::addObjectRenderer);
    for (const Framework::SceneObject& object : scene->objects())
        addObjectRenderer(object);
}

Framework::Scene* SceneRenderer::scene() const
{
    return d->scene.data();
}

void SceneRenderer::addObjectRenderer(const Framework::SceneObject& object)
{
    QObject* target = object.qobject();
    if (!target) {
        qWarning() << "Unsupported scene object type for ID" << object.id();
        return;
    }
    const quint64 id = object.id();
    if (d->renderers.contains(id)) {
        qWarning().nospace() << "Renderer for scene object ID " << id << " already exists";
        return;
    }
    RendererNode* node = nullptr;
    if (Framework::Model* model = object.model()) {
        auto* renderer = new ModelRenderer(this);
        renderer->setModel(model);
        renderer->setMaskTextureSize(d->maskTextureSize);
        renderer->setMaskRenderTextureCount(d->maskRenderTextureCount);
        renderer->setHighPrecisionMask(d->highPrecisionMask);
        renderer->setTextureFiltering(d->textureFiltering);
        node = renderer;
    } else if (Framework::Image* image = object.image()) {
        auto* renderer = new ImageRenderer(this);
        renderer->setImage(image);
        node = renderer;
    } else {
        qWarning() << "Unsupported scene object type for ID" << id;
        return;
    }
    if (d->rhi)
        node->setRhi(d->rhi, d->swapChain);
    if (auto* behavior = target->findChild<Framework::ItemBehavior*>(QString(), Qt::FindDirectChildrenOnly)) {
        auto* container = new ItemContainer(node);
        container->setBehavior(behavior);
        container->setParentNode(this);
        node->setParentNode(container);
    } else {
        node->setParentNode(this);
    }
    d->renderers.insert(id, node);
    connect(target, &QObject::destroyed, this, [this, id] {
        if (d->renderers.isEmpty() || !d->renderers.contains(id))
            return;
        if (RendererNode* node = d->renderers.take(id))
            d->pendingReleases.append(node);
    });
}

RendererNode* SceneRenderer::rendererForObject(quint64 id) const
{
    return d->renderers.value(id, nullptr);
}

RendererNode* SceneRenderer::rendererForObject(const Framework::SceneObjectId& id) const
{
    return rendererForObject(id.id);
}

QRhi* SceneRenderer::rhi() const
{
    return d->rhi;
}

QRhiTexture* SceneRenderer::offscreenTexture() const
{
    return d->offscreenTarget->texture();
}

BackgroundImageRenderer* SceneRenderer::backgroundRenderer() const
{
    return d->backgroundRenderer;
}

QColor SceneRenderer::backgroundColor() const
{
    return d->backgroundColor;
}

void SceneRenderer::setBackgroundColor(const QColor& color)
{
    QRgba64 c = color.rgba64();
    const quint32 a = c.alpha();
    if (a == 0) {
        c = QRgba64::fromRgba64(0, 0, 0, 0);
    } else if (a != 65535) {
        const auto premultiply = [a](quint32 channel) {
            const quint32 product = channel * a;
            return static_cast<quint16>((product + (product >> 16) + 32768u) >> 16);
        };
        c = QRgba64::fromRgba64(premultiply(c.red()), premultiply(c.green()), premultiply(c.blue()),
                                static_cast<quint16>(a));
    }
    d->backgroundColor = QColor::fromRgba64(c);
}

void SceneRenderer::setBackgroundImage(const QImage& image)
{
    d->backgroundRenderer->setImage(image);
}

bool SceneRenderer::isBackgroundImageVisible() const
{
    return d->backgroundRenderer->isVisible();
}

void SceneRenderer::setBackgroundImageVisible(bool visible)
{
    d->backgroundRenderer->setVisible(visible);
}

QSize SceneRenderer::maskTextureSize() const
{
    return d->maskTextureSize;
}

void SceneRenderer::setMaskTextureSize(const QSize& size)
{
    d->maskTextureSize = size;
    d->forEachModelRenderer([&](ModelRenderer* r) { r->setMaskTextureSize(size); });
}

int SceneRenderer::maskRenderTextureCount() const
{
    return d->maskRenderTextureCount;
}

void SceneRenderer::setMaskRenderTextureCount(int count)
{
    d->maskRenderTextureCount = count;
    d->forEachModelRenderer([&](ModelRenderer* r) { r->setMaskRenderTextureCount(count); });
}

bool SceneRenderer::highPrecisionMask() const
{
    return d->highPrecisionMask;
}

void SceneRenderer::setHighPrecisionMask(bool enabled)
{
    d->highPrecisionMask = enabled;
    d->forEachModelRenderer([&](ModelRenderer* r) { r->setHighPrecisionMask(enabled); });
}

TextureFiltering SceneRenderer::textureFiltering() const
{
    return d->textureFiltering;
}

void SceneRenderer::setTextureFiltering(TextureFiltering filtering)
{
    d->textureFiltering = filtering;
    d->forEachModelRenderer([&](ModelRenderer* r) { r->setTextureFiltering(filtering); });
}

void SceneRenderer::setGraphicsStateInfo(int framesInFlight, int currentFrameSlot)
{
    d->forEachModelRenderer([&](ModelRenderer* r) { r->setGraphicsStateInfo(framesInFlight, currentFrameSlot); });
}

QSizeF SceneRenderer::viewportSize() const
{
    return d->viewportSize;
}

void SceneRenderer::setViewportSize(const QSizeF& size)
{
    d->viewportSize = size;
}

void SceneRenderer::setMatrix(const QMatrix4x4& matrix)
{
    d->transform.setFromMatrix(matrix);
    emit localMatrixChanged();
}

void SceneRenderer::translate(const QVector2D& offset)
{
    d->transform = d->transform.translated(offset);
    emit localMatrixChanged();
}

void SceneRenderer::rotate(float degrees, const QVector2D& centre)
{
    d->transform = d->transform.rotated(degrees * 0.017453292f, centre);
    emit localMatrixChanged();
}

void SceneRenderer::zoom(float factor, const QVector2D& centre)
{
    d->transform = d->transform.scaled(factor, centre);
    emit localMatrixChanged();
}

int SceneRenderer::modelsDrawn() const
{
    return d->modelsDrawn;
}

bool SceneRenderer::draw(const QSize& targetSize)
{
    d->modelsDrawn = 0;
    for (RendererNode* node : std::exchange(d->pendingReleases, {})) {
        node->releaseRhi();
        node->deleteLater();
    }
    Framework::Scene* scene = d->scene.data();
    if (!scene || !d->rhi)
        return false;
    d->watchRhi(this);
    if (!isVisible())
        return true;

    RhiNativeScope native(d->rhi, d->swapChain ? d->swapChain->currentFrameCommandBuffer() : nullptr);
    const std::optional<ScopeGuard> bound = d->offscreenTarget->switchTarget(d->rhi, targetSize, d->backgroundColor);
    if (!bound) {
        qWarning() << "Failed to switch render target";
        return false;
    }
    d->backgroundRenderer->drawOverClear(targetSize, d->backgroundColor);

    // The scene's objects by ascending draw order, equal ones in list order.
    const QList<Framework::SceneObject> objects = scene->objects();
    std::vector<Ordered>& ordered = d->ordered;
    ordered.clear();
    int position = 0;
    for (const Framework::SceneObject& object : objects)
        ordered.push_back({object, object.drawOrder(), position++, false});
    std::sort(ordered.begin(), ordered.end(), [](const Ordered& a, const Ordered& b) {
        return a.drawOrder != b.drawOrder ? a.drawOrder < b.drawOrder : a.position < b.position;
    });

    // Objects layered into a model or wrapped around one leave their own place.
    std::vector<Layered>& interlayers = d->interlayers;
    std::vector<Layered>& wraps = d->wraps;
    interlayers.clear();
    wraps.clear();
    for (int rank = 0; rank < static_cast<int>(ordered.size()); ++rank) {
        Ordered& entry = ordered[rank];
        qint64 interlayerTarget = -1;
        int interlayerOrder = 0;
        qint64 wrapTarget = -1;
        int wrapOrder = 0;
        if (const Framework::Model* model = entry.object.model()) {
            interlayerTarget = model->interlayerTargetModelId();
            interlayerOrder = model->interlayerOrder();
            wrapTarget = model->wrapTargetModelId();
            wrapOrder = model->wrapOrder();
        } else if (const Framework::Image* image = entry.object.image()) {
            interlayerTarget = static_cast<qint64>(image->interlayerTargetModelId());
            interlayerOrder = image->interlayerOrder();
        } else {
            continue;
        }
        if (isModelId(interlayerTarget)) {
            interlayers.push_back(
                {static_cast<quint64>(interlayerTarget), interlayerOrder, entry.drawOrder, rank, entry.object});
            entry.layered = true;
        } else if (isModelId(wrapTarget)) {
            wraps.push_back({static_cast<quint64>(wrapTarget), wrapOrder, entry.drawOrder, rank, entry.object});
            entry.layered = true;
        }
    }
    // Per target: objects layered in by ascending order, those of one order in draw order;
    // wrapping models by descending draw order, so the highest opens first and closes last.
    std::sort(interlayers.begin(), interlayers.end(), [](const Layered& a, const Layered& b) {
        if (a.target != b.target)
            return a.target < b.target;
        return a.order != b.order ? a.order < b.order : a.rank < b.rank;
    });
    std::sort(wraps.begin(), wraps.end(), [](const Layered& a, const Layered& b) {
        if (a.target != b.target)
            return a.target < b.target;
        return a.drawOrder != b.drawOrder ? a.drawOrder > b.drawOrder : a.rank < b.rank;
    });

    for (const Ordered& entry : ordered) {
        if (entry.layered)
            continue;
        const quint64 id = entry.object.id();
        RendererNode* node = rendererForObject(id);
        if (!node)
            continue;
        const auto [firstInner, lastInner] = entriesOf(interlayers, id);
        const auto [firstWrap, lastWrap] = entriesOf(wraps, id);
        auto* target = qobject_cast<ModelRenderer*>(node);
        // A hidden model draws nothing and still reports success.
        const bool shown = target && target->isReady() && target->isVisible();
        if (!target || (firstInner == lastInner && firstWrap == lastWrap)) {
            if (node->draw(targetSize) && shown)
                ++d->modelsDrawn;
            continue;
        }
        if (shown)
            ++d->modelsDrawn;

        for (const Layered* wrap = firstWrap; wrap != lastWrap; ++wrap) {
            if (auto* wrapper = qobject_cast<ModelRenderer*>(rendererForObject(wrap->object.id()))) {
                wrapper->beginDraw(targetSize);
                wrapper->drawRange(0, clampedOrder(wrap->order, wrapper));
            }
        }
        target->beginDraw(targetSize);
        int drawn = 0;
        for (const Layered* inner = firstInner; inner != lastInner; ++inner) {
            const int order = clampedOrder(inner->order, target);
            target->drawRange(drawn, order);
            drawn = order;
            if (RendererNode* innerNode = rendererForObject(inner->object.id()))
                innerNode->draw(targetSize);
        }
        target->drawRange(drawn, -1);
        target->endDraw();
        for (const Layered* wrap = lastWrap; wrap != firstWrap;) {
            --wrap;
            if (auto* wrapper = qobject_cast<ModelRenderer*>(rendererForObject(wrap->object.id()))) {
                wrapper->drawRange(clampedOrder(wrap->order, wrapper), -1);
                wrapper->endDraw();
            }
        }
    }
    return true;
}

bool SceneRenderer::record(const QSize& targetSize, RecordedFrame& frame)
{
    frame.reset();
    RhiRecordingScope recording(d->rhi);
    if (!draw(targetSize))
        return false;
    if (recording.isRecording())
        frame = recording.finish();
    return true;
}

void SceneRenderer::takeRhiOf(QQuickWindow* window)
{
    QRhi* rhi = rhiOf(window);
    // The first frame's synchronisation may have taken it before the queued hand-over comes.
    if (rhi && rhi == d->rhi)
        return;
    const bool taken = rhi && !d->rhi;
    setRhi(rhi, swapChainOf(window));
    if (taken)
        d->rhiWindow = window;
}

bool SceneRenderer::takeRhiWhileSynchronizing(QQuickWindow* window)
{
    if (!d->rhi && window && window == d->watchedWindow && swapChainOf(window))
        takeRhiOf(window);
    return d->rhi != nullptr;
}

void SceneRenderer::initializeRhiFromWindow(QQuickWindow* window)
{
    if (!window)
        return;
    if (d->watchedWindow != window) {
        // A QRhi that never drew has no cleanup callback yet; the window's teardown, on its
        // render thread with the context current, releases it all the same.
        d->watchedWindow = window;
        connect(
            window, &QQuickWindow::sceneGraphInvalidated, this,
            [self = QPointer<SceneRenderer>(this), guarded = QPointer<QQuickWindow>(window)] {
                SceneRenderer* renderer = self.data();
                QQuickWindow* window = guarded.data();
                if (renderer && window && renderer->d->rhi && renderer->d->rhiWindow == window)
                    renderer->releaseRhi();
            },
            Qt::DirectConnection);
        // The model renderer's programs are made on the render thread once the first frame has
        // been shown (the job after the swap runs before the frame is announced, so it only
        // queues them behind it), while the GUI thread goes on: the frame that first draws a
        // model then does not compile them while the GUI thread waits for it to be recorded.
        window->scheduleRenderJob(QRunnable::create([guarded = QPointer<QQuickWindow>(window)] {
                                      QTimer::singleShot(0, [guarded] {
                                          if (QQuickWindow* shown = guarded.data())
                                              prepareModelShaders(rhiOf(shown));
                                      });
                                  }),
                                  QQuickWindow::AfterSwapStage);
    }
    if (window->isSceneGraphInitialized() && swapChainOf(window)) {
        takeRhiOf(window);
        return;
    }
    QPointer<QQuickWindow> guarded(window);
    connect(
        window, &QQuickWindow::sceneGraphInitialized, this,
        [this, guarded] {
            QQuickWindow* window = guarded.data();
            if (!window)
                return;
            if (swapChainOf(window)) {
                takeRhiOf(window);
                return;
            }
            // The frame signal comes on the render thread; the connection ends with the
            // first frame that has a swap chain.
            auto* waiter = new QObject(window);
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = connect(
                window, &QQuickWindow::beforeFrameBegin, waiter,
                [self = QPointer<SceneRenderer>(this), guarded, waiter, connection] {
                    QQuickWindow* window = guarded.data();
                    if (!window || !swapChainOf(window))
                        return;
                    QObject::disconnect(*connection);
                    if (SceneRenderer* renderer = self.data())
                        renderer->takeRhiOf(window);
                    waiter->deleteLater();
                },
                Qt::DirectConnection);
        },
        Qt::SingleShotConnection);
}

} // namespace Vexalo::Orvena::Framework::Rendering
