#include "framework/image/Image.h"

#include <atomic>
#include <exception>
#include <stdexcept>

#include <QDebug>
#include <QFileInfo>

#include "framework/loading/ImageFiles.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "framework/vizasettings/VizaSettings.h"

namespace Vexalo::Orvena::Framework {

namespace {

constexpr quint64 FirstImageId = 20000;
constexpr quint64 ImageIdEnd = 30000;

// Image ids only grow and are never given out twice; at the end of the range construction
// fails and the counter stays.
quint64 takeImageId()
{
    static std::atomic<quint64> next{FirstImageId};
    quint64 id = next.load();
    do {
        if (id >= ImageIdEnd)
            throw std::runtime_error("ID overflow");
    } while (!next.compare_exchange_weak(id, id + 1));
    return id;
}

QVector4D toVector(const QColor& colour)
{
    return QVector4D(float(colour.redF()), float(colour.greenF()), float(colour.blueF()), float(colour.alphaF()));
}

} // namespace

Image::Image(QObject* parent)
    : QObject(parent), m_id(takeImageId()), m_transform(new InterpolatedTransform2D(this))
{
    connect(m_transform, &InterpolatedTransform2D::matrixChanged, this, &Image::userControlMatrixChanged);
    connect(m_transform, &InterpolatedTransform2D::matrixChanged, this,
            [this](const QMatrix4x4&) { emit localMatrixChanged(localMatrix()); });
}

Image::~Image() = default;

QString Image::name() const
{
    return QStringLiteral("[[dummy image name]]");
}

QString Image::homeDir() const
{
    if (m_path.isEmpty())
        return {};
    const QFileInfo info(m_path);
    return info.isDir() ? m_path : info.path();
}

void Image::setDrawOrder(int order)
{
    if (order == m_drawOrder)
        return;
    m_drawOrder = order;
    emit drawOrderChanged(order);
}

void Image::setImages(const QList<QImage>& images)
{
    m_frames = images;
    if (!m_frames.isEmpty() && m_frames.front().height() > 0)
        m_aspectRatio = float(m_frames.front().width()) / float(m_frames.front().height());
    emit imagesChanged(m_frames);
}

int Image::width() const
{
    return m_frames.isEmpty() ? 0 : m_frames.front().width();
}

int Image::height() const
{
    return m_frames.isEmpty() ? 0 : m_frames.front().height();
}

void Image::applyLoadResult(const ImageFiles& files)
{
    setImages(files.images);
    if (auto* settings = findChild<VizaSettings*>()) {
        try {
            settings->loadDocument(files.document);
        } catch (const std::exception& e) {
            qWarning().noquote() << e.what();
        }
    }
    if (files.frameDelay)
        setInterval(*files.frameDelay);
    m_path = files.path;
}

float Image::fps() const
{
    const auto* settings = findChild<VizaSettings*>();
    return settings ? settings->itemFps() : 0.0f;
}

void Image::setFps(float fps)
{
    auto* settings = findChild<VizaSettings*>();
    if (!settings) {
        qWarning("Failed to set fps!");
        return;
    }
    if (fps == this->fps())
        return;
    settings->setItemFps(fps);
    emit fpsChanged(fps);
}

void Image::setInterval(int ms)
{
    if (ms <= 0) {
        qWarning() << "Invalid interval:" << ms;
        return;
    }
    setFps(1000.0f / float(ms));
}

void Image::advance(float ms)
{
    m_transform->advance(ms);
}

QMatrix4x4 Image::localMatrix() const
{
    const QMatrix4x4 picture(m_aspectRatio * m_mirrorX, 0, 0, 0, //
                             0, m_mirrorY, 0, 0,                 //
                             0, 0, 1, 0,                         //
                             0, 0, 0, 1);
    return m_transform->matrix() * picture;
}

QVector2D Image::mapToLocal(const QVector2D& point) const
{
    return localMatrix().map(QVector3D(point, 0.0f)).toVector2D();
}

void Image::setRendererDelegate(std::unique_ptr<ImageRendererDelegate> delegate)
{
    m_delegate = std::move(delegate);
}

QMatrix4x4 Image::worldMatrix() const
{
    return m_delegate ? m_delegate->worldMatrix() : QMatrix4x4();
}

QMatrix4x4 Image::mvpMatrix() const
{
    return m_delegate ? m_delegate->mvpMatrix() : QMatrix4x4();
}

QVector2D Image::mapToView(const QVector2D& point) const
{
    if (!m_delegate)
        return point;
    return mvpMatrix().map(QVector3D(point, 0.0f)).toVector2D();
}

QVector2D Image::mapFromView(const QVector2D& point) const
{
    if (!m_delegate)
        return point;
    return mvpMatrix().inverted().map(QVector3D(point, 0.0f)).toVector2D();
}

bool Image::rendererFlag() const
{
    return m_delegate && m_delegate->isVisible();
}

void Image::setRendererFlag(bool flag)
{
    if (m_delegate)
        m_delegate->setVisible(flag);
}

void Image::setRenderParent(quint64 id)
{
    if (m_delegate)
        m_delegate->attachTo(id);
}

void Image::resetRenderParent()
{
    if (m_delegate)
        m_delegate->detach();
}

int Image::currentFrame() const
{
    return m_frames.size() >= 2 && m_delegate ? m_delegate->currentFrame() : 0;
}

void Image::setCurrentFrame(int frame)
{
    if (m_frames.size() >= 2 && m_delegate)
        m_delegate->setCurrentFrame(frame);
}

QVector4D Image::multiplyColor() const
{
    return m_multiplyColor ? toVector(*m_multiplyColor) : QVector4D(1, 1, 1, 1);
}

QVector4D Image::screenColor() const
{
    return m_screenColor ? toVector(*m_screenColor) : QVector4D(0, 0, 0, 0);
}

void Image::setMultiplyColor(const QColor& colour)
{
    if (!colour.isValid()) {
        resetMultiplyColor();
        return;
    }
    if (m_multiplyColor == colour)
        return;
    m_multiplyColor = colour;
    emit multiplyColorChanged();
}

void Image::setScreenColor(const QColor& colour)
{
    if (!colour.isValid()) {
        resetScreenColor();
        return;
    }
    if (m_screenColor == colour)
        return;
    m_screenColor = colour;
    emit screenColorChanged();
}

void Image::resetMultiplyColor()
{
    if (!m_multiplyColor)
        return;
    m_multiplyColor.reset();
    emit multiplyColorChanged();
}

void Image::resetScreenColor()
{
    if (!m_screenColor)
        return;
    m_screenColor.reset();
    emit screenColorChanged();
}

void Image::setInterlayerTargetModelId(quint64 id)
{
    if (id == m_interlayerTargetModelId)
        return;
    m_interlayerTargetModelId = id;
    emit interlayerTargetModelIdChanged();
}

void Image::setInterlayerOrder(int order)
{
    if (order == m_interlayerOrder)
        return;
    m_interlayerOrder = order;
    emit interlayerOrderChanged();
}

} // namespace Vexalo::Orvena::Framework
