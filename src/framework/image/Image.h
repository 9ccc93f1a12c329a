#pragma once
#include <memory>
#include <optional>

#include <QColor>
#include <QImage>
#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QString>
#include <QVector2D>
#include <QVector4D>

#include "framework/rendering/delegates/ImageRendererDelegate.h"

namespace Vexalo::Orvena::Framework {

class InterpolatedTransform2D;
struct ImageFiles;

// A still or animated picture of a scene: its frames, a process-unique id (20000 to 29999),
// its placement and colours, and the model between whose layers it may be drawn. Its frame
// rate lives in a VizaSettings child. The scene renderer installs a delegate through which
// the image learns its matrices and shows its frames. GUI thread only.
class Image : public QObject
{
    Q_OBJECT

public:
    // Throws std::runtime_error "ID overflow" once 10000 images have been made in the process.
    explicit Image(QObject* parent = nullptr);
    ~Image() override;

    virtual QString name() const;

    quint64 id() const { return m_id; }
    QString path() const { return m_path; }
    // Empty without a path; the path when it names a folder; else the file's folder.
    QString homeDir() const;

    int drawOrder() const { return m_drawOrder; }
    void setDrawOrder(int order);

    QList<QImage> images() const { return m_frames; }
    // Replaces the frames; the aspect ratio follows the new first frame (an empty list keeps
    // the previous one).
    void setImages(const QList<QImage>& images);
    int width() const;
    int height() const;

    // Frames, live settings, frame rate and path of a load.
    void applyLoadResult(const ImageFiles& files);

    // The frame rate kept in the VizaSettings child; 0 without one.
    float fps() const;
    void setFps(float fps);
    // Sets the frame rate from the milliseconds between frames.
    void setInterval(int ms);

    InterpolatedTransform2D* transform() const { return m_transform; }
    // Moves the user transform on by the frame's time.
    void advance(float ms);

    bool isMirrorX() const { return m_mirrorX == -1.0f; }
    bool isMirrorY() const { return m_mirrorY == -1.0f; }
    void setMirrorX(bool mirrored) { m_mirrorX = mirrored ? -1.0f : 1.0f; }
    void setMirrorY(bool mirrored) { m_mirrorY = mirrored ? -1.0f : 1.0f; }

    // The user transform times the picture's own square of height 2, whose width follows the
    // aspect ratio, mirrored about its centre.
    QMatrix4x4 localMatrix() const;
    QVector2D mapToLocal(const QVector2D& point) const;

    ImageRendererDelegate* rendererDelegate() const { return m_delegate.get(); }
    // Takes the delegate; the one held before is destroyed.
    void setRendererDelegate(std::unique_ptr<ImageRendererDelegate> delegate);
    // The delegate's matrices; identity without one.
    QMatrix4x4 worldMatrix() const;
    QMatrix4x4 mvpMatrix() const;
    // Through the model-view-projection matrix; the point unchanged without a delegate.
    QVector2D mapToView(const QVector2D& point) const;
    QVector2D mapFromView(const QVector2D& point) const;
    bool rendererFlag() const;
    void setRendererFlag(bool flag);
    // Makes the image follow the scene object with that id, or the scene again.
    void setRenderParent(quint64 id);
    void resetRenderParent();
    // The frame shown; only animations (two frames or more) have one other than 0.
    int currentFrame() const;
    void setCurrentFrame(int frame);

    // The overrides as floats from 0 to 1: multiply (1, 1, 1, 1) and screen (0, 0, 0, 0)
    // while none is set.
    QVector4D multiplyColor() const;
    QVector4D screenColor() const;
    std::optional<QColor> multiplyColorOverride() const { return m_multiplyColor; }
    std::optional<QColor> screenColorOverride() const { return m_screenColor; }
    // An invalid colour switches the override off.
    void setMultiplyColor(const QColor& colour);
    void setScreenColor(const QColor& colour);
    void resetMultiplyColor();
    void resetScreenColor();

    // The model between whose layers the image is drawn; all bits set for none.
    quint64 interlayerTargetModelId() const { return m_interlayerTargetModelId; }
    void setInterlayerTargetModelId(quint64 id);
    int interlayerOrder() const { return m_interlayerOrder; }
    void setInterlayerOrder(int order);

signals:
    void drawOrderChanged(int order);
    void localMatrixChanged(QMatrix4x4 matrix);
    void userControlMatrixChanged(QMatrix4x4 matrix);
    void fpsChanged(float fps);
    void imagesChanged(QList<QImage> images);
    void interlayerOrderChanged();
    void interlayerTargetModelIdChanged();
    void multiplyColorChanged();
    void screenColorChanged();

private:
    const quint64 m_id;
    QString m_path;
    int m_drawOrder = 1;
    QList<QImage> m_frames;
    InterpolatedTransform2D* m_transform;
    float m_mirrorX = 1.0f;
    float m_mirrorY = 1.0f;
    float m_aspectRatio = 1.0f;
    std::unique_ptr<ImageRendererDelegate> m_delegate;
    quint64 m_interlayerTargetModelId = ~quint64(0);
    int m_interlayerOrder = 0;
    std::optional<QColor> m_multiplyColor;
    std::optional<QColor> m_screenColor;
};

} // namespace Vexalo::Orvena::Framework
