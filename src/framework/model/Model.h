#pragma once
#include <chrono>

#include "framework/ChronoMetaType.h"
#include <expected>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector2D>

#include "framework/loading/LoadErrors.h"
#include "framework/transform/InterpolatedTransform2D.h"

namespace Vexalo::Morvex::Framework {
class MorvexModel;
}

namespace Vexalo::Orvena::Framework {

struct ModelData;
struct ModelFiles;
struct VizaSettingsDocument;
class Drawable;
class Expression;
class ModelRendererDelegate;
class Motion;
class Offscreen;
class Parameter;
class Part;
class Physics;
class VedoveRazo;

// One loaded character model: the SDK's moc and model instance with their physics, pose,
// motion sync, motions and expressions, seen by the rest of the program as child objects
// (parameters, parts, drawables, offscreens, motions, expressions), a few properties and a
// placement in its scene. It is built once from loaded files (setModelFiles), advanced once
// per frame (update) and placed through its matrices.
class Model : public QObject
{
    Q_OBJECT

public:
    // Throws std::runtime_error "ID overflow" when no model id is left, and std::logic_error
    // while the model framework is not started.
    explicit Model(QObject* parent = nullptr);
    ~Model() override;

    quint64 id() const { return m_id; }
    QUrl url() const { return m_url; }
    // The base name of the model file, or of the moc when the model has no file URL.
    QString name() const;
    QString modelJsonPath() const;
    QString homeDir() const;
    QString mocPath() const;
    QString physicsPath() const;
    QString posePath() const;
    QString displayInfoPath() const;
    QStringList texturePaths() const;

    // The live settings' model name, else their item name.
    virtual QString displayName() const;
    virtual QUrl iconUrl() const;
    // Called with the text of every user-data event a motion of the model fires.
    virtual void motionEventFired(const QString& text);

    QList<Parameter*> parameters() const { return m_parameters; }
    QList<Part*> parts() const { return m_parts; }
    QList<Drawable*> drawables() const { return m_drawables; }
    QList<Offscreen*> offscreens() const { return m_offscreens; }
    QList<Motion*> motions() const { return m_motions; }
    QList<Expression*> expressions() const { return m_expressions; }
    int parameterCount() const;
    int partCount() const;
    int drawableCount() const;
    int offscreenCount() const;
    int drawableAndOffscreenCount() const { return drawableCount() + offscreenCount(); }
    bool isLoaded() const;
    int motionCount() const { return static_cast<int>(m_motions.size()); }
    int expressionCount() const { return static_cast<int>(m_expressions.size()); }
    Parameter* parameterAt(int i) const;
    Drawable* drawableAt(int i) const;
    Parameter* parameter(const QString& id) const;
    Drawable* drawable(const QString& id) const;
    Offscreen* offscreen(const QString& id) const;
    Physics* physics() const;
    VedoveRazo* rizadeZiza() const;
    Motion* findMotionByPath(const QString& path) const;
    Motion* findMotionByName(const QString& name) const;
    Expression* findExpressionByPath(const QString& path) const;
    Expression* findExpressionByName(const QString& name) const;
    bool hasMotion(const QString& name) const { return findMotionByName(name) != nullptr; }
    bool hasExpression(const QString& name) const { return findExpressionByName(name) != nullptr; }
    QList<Motion*> motionsByEventName(const QString& eventName) const;
    // The model framework's model instance; null before a moc is loaded.
    Vexalo::Morvex::Framework::MorvexModel* sdkModel() const;

    // A motion read from the bytes and added after the model's own: the motion, or the
    // name and the reason on a line each.
    std::expected<Motion*, QString> addMotion(const QString& path, const QString& name, const QByteArray& bytes);
    bool removeMotion(const QString& path);
    Expression* addExpression(const QString& path, const QString& name, const QByteArray& bytes);
    bool removeExpression(const QString& path);
    void stopAllMotions();
    void stopAllExpressions();
    void resetParameters();
    void resetPose();
    void setIdleMotionEnabled(bool enabled) { m_idleMotionEnabled = enabled; }
    bool isIdleMotionEnabled() const { return m_idleMotionEnabled; }

    int drawOrder() const { return m_drawOrder; }
    void setDrawOrder(int order);
    qint64 interlayerTargetModelId() const { return m_interlayerTargetModelId; }
    void setInterlayerTargetModelId(qint64 id);
    int interlayerOrder() const { return m_interlayerOrder; }
    void setInterlayerOrder(int order);
    qint64 wrapTargetModelId() const { return m_wrapTargetModelId; }
    void setWrapTargetModelId(qint64 id);
    int wrapOrder() const { return m_wrapOrder; }
    void setWrapOrder(int order);

    // Keeps the bytes of a PNG texture as the next texture; false, keeping nothing, for
    // anything else. Textures of equal bytes (one file named several times) share one file.
    bool addTexture(const QByteArray& bytes);
    // Null when the texture does not decode or there is no such texture.
    QImage textureImage(int i) const;
    int textureCount() const;
    // The distinct texture files, each decoded and uploaded once however often it is named.
    int textureFileCount() const { return int(m_textures.size()); }
    QImage textureFileImage(int file) const;
    // The file's picture as a renderer uploads it (premultiplied RGBA8888), null like
    // textureFileImage. It was decoded on a worker when the texture was added, so a first frame
    // does not wait for the decoding; the first call takes that picture, later ones decode again.
    QImage textureFileUploadImage(int file) const;
    // The file texture `i` shows; -1 when there is no such texture.
    int textureFileOf(int i) const { return i >= 0 && i < m_textureFiles.size() ? m_textureFiles[i] : -1; }

    // Builds the model from its loaded files: the moc, its objects, textures, optional files,
    // motions, expressions and live settings. An error names the failed required file; an
    // exception (a texture that is no PNG, a damaged display-information file) leaves the
    // model partly built, to be discarded.
    std::optional<Vexalo::Morvex::Framework::Ex::ModelLoadError> setModelFiles(const ModelFiles& files);
    // Gives motions their events and the physics its weights from the live settings.
    void applyVizaSettings(const VizaSettingsDocument& document);

    // One frame: base values, motion sync, the idle motion, motions, expressions, physics,
    // pose and overrides, then the core update. Does nothing before a moc is loaded.
    void update(qint64 elapsedNanoseconds, float physicsFps);
    void stepPhysics(float elapsedSeconds, float physicsFps);
    std::chrono::milliseconds modelTime() const;

    // Placement: the canvas fitted to a view 2 units high, mirrored about the anchor,
    // zoomed and moved, after the animated transform.
    float canvasFitScale() const;
    QMatrix4x4 localMatrix() const;
    QMatrix4x4 worldMatrix() const;
    QMatrix4x4 mvpMatrix() const;
    QVector2D mapToView(const QVector2D& point) const;
    QVector2D mapFromView(const QVector2D& point) const;
    QVector2D mapToLocal(const QVector2D& point) const;
    float x() const { return m_offsetX; }
    float y() const { return m_offsetY; }
    float zoom() const { return m_zoom; }
    // The offsets, the zoom and the anchor refuse a value that is no finite number or lies
    // beyond maxPlacement, as the animated transform does, and answer false; the model stays
    // where it was.
    bool setX(float x);
    bool setY(float y);
    bool setZoom(float zoom);
    // Sets those of the three that are given and announces the matrix once for all of them, as a
    // frame that moves the model along several of them does; refuses all three when one given
    // is refused.
    bool setOffsetsAndZoom(std::optional<float> x, std::optional<float> y, std::optional<float> zoom);
    bool isMirrorX() const { return m_scaleSignX == -1.0f; }
    bool isMirrorY() const { return m_scaleSignY == -1.0f; }
    void setMirrorX(bool mirror);
    void setMirrorY(bool mirror);
    QVector2D anchor() const;
    bool setAnchor(const QVector2D& anchor);
    InterpolatedTransform2D& transform() { return m_transform; }
    const InterpolatedTransform2D& transform() const { return m_transform; }
    QRectF boundingRect() const;
    QList<QPolygonF> hitAreaPolygons(bool includeHitAreas) const;
    QList<Drawable*> hitAreasAt(const QVector2D& point, bool excludeHitAreas, bool visibleOnly, bool shownOnly) const;
    Drawable* topmostDrawableAt(const QVector2D& point, bool excludeHitAreas, bool visibleOnly, bool shownOnly) const;
    // Places this model beside the other one in the view, at once.
    void align(const Model* other);

    ModelRendererDelegate* rendererDelegate() const { return m_rendererDelegate.get(); }
    // Takes over the delegate; the one held before is destroyed.
    void setRendererDelegate(std::unique_ptr<ModelRendererDelegate> delegate);
    bool rendererFlag() const;
    void setRendererFlag(bool visible);
    void setRenderParent(qint64 sceneObjectId);
    void resetRenderParent();

signals:
    void modelTimeChanged(std::chrono::milliseconds elapsed);
    void drawOrderChanged(int order);
    void motionCountChanged(int count);
    void motionAdded(Vexalo::Orvena::Framework::Motion* motion);
    void motionRemoved(QString path);
    void expressionCountChanged(int count);
    void expressionAdded(Vexalo::Orvena::Framework::Expression* expression);
    void expressionRemoved(QString path);
    void localMatrixChanged(QMatrix4x4 matrix);
    void worldMatrixChanged(QMatrix4x4 matrix);
    void interlayerOrderChanged();
    void interlayerTargetModelIdChanged();
    void wrapOrderChanged();
    void wrapTargetModelIdChanged();

protected:
    void childEvent(QChildEvent* event) override;

    // One text per motion that failed while the model files were applied.
    QStringList motionLoadErrors;

private:
    int loadMoc(const QByteArray& bytes);
    void watchMotion(Motion* motion);
    void watchExpression(Expression* expression);
    void installEventHandler(const QString& path);
    void discard(QObject* object);
    void runPhysicsPhase(const QList<Parameter*>& snapshot, float elapsedSeconds, float physicsFps);
    void emitLocalMatrix();

    const quint64 m_id;
    std::unique_ptr<ModelData> d;
    QUrl m_url;
    QList<QByteArray> m_textures;
    QList<int> m_textureFiles;
    QList<Parameter*> m_parameters;
    QList<Part*> m_parts;
    QList<Drawable*> m_drawables;
    QList<Offscreen*> m_offscreens;
    QList<Motion*> m_motions;
    QList<Expression*> m_expressions;
    QHash<QString, int> m_parameterIndex;
    QHash<QString, int> m_drawableIndex;
    QHash<QString, int> m_offscreenIndex;
    bool m_idleMotionEnabled = false;
    int m_drawOrder = 1;
    qint64 m_interlayerTargetModelId = -1;
    int m_interlayerOrder = 0;
    qint64 m_wrapTargetModelId = -1;
    int m_wrapOrder = 0;
    InterpolatedTransform2D m_transform;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    float m_zoom = 0.0f;
    float m_scaleSignX = 1.0f;
    float m_scaleSignY = 1.0f;
    double m_anchorX = 0.0;
    double m_anchorY = 0.0;
    std::unique_ptr<ModelRendererDelegate> m_rendererDelegate;
};

// The moc version's name in error texts: "6:moc3 file version 5.3.00" and so on.
QString mocVersionText(int version);

} // namespace Vexalo::Orvena::Framework
