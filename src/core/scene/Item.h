#pragma once
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <variant>

#include <QByteArray>
#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QPolygonF>
#include <QRectF>
#include <QUrl>
#include <QVector2D>
#include <QVector3D>

#include "core/scene/SceneIds.h"
#include "framework/item/AttachPoint.h"

namespace Vexalo::Orvena::Framework {
class Image;
class InterpolatedTransform2D;
class ItemBehavior;
class VizaSettings;
} // namespace Vexalo::Orvena::Framework

namespace Vexalo::Orvena::Viza {

class Image;
class Model;
struct ItemGroupSetting;

// A scene item: the scene's handle on one prop, an item model or a picture, whose child it is
// (it dies with the object). It gives both kinds one interface: identity, display flags,
// placement and draw order, attachment to a drawable of a scene model, the interlayer and wrap
// relations, the item's record of a scene layout, and the playback of what a collaboration
// peer sends for an item of its own. GUI thread only.
class Item : public QObject
{
    Q_OBJECT
public:
    enum Kind
    {
        ModelKind = 0,
        ImageKind = 1,
    };
    using ObjectVariant = std::variant<Model*, Image*>;

    explicit Item(Model* model);
    explicit Item(Image* image);
    ~Item() override;

    // The wrapped object; the typed reads give null for the other kind, and all give null once
    // the object is gone.
    QObject* object() const;
    Model* model() const;
    Image* image() const;
    bool isModel() const;
    bool isImage() const;
    bool isModelItem() const { return isModel(); }
    ObjectVariant objectVariant() const;
    // The wrapped model's or picture's id with its kind; std::logic_error "Invalid item!!" when
    // the item wraps nothing.
    SceneObjectId sceneObjectId() const;
    static SceneObjectId sceneObjectIdOf(const ObjectVariant& object);

    QString name() const;
    QUrl url() const;
    QUrl iconUrl() const;
    QString missingParameterText() const;

    Framework::InterpolatedTransform2D* transform() const;
    QMatrix4x4 transformMatrix() const;
    // Scale, angle and translation of the matrix, at once.
    // False for a matrix the animated transform refuses (one holding NaN or an infinity).
    bool setTransformMatrix(const QMatrix4x4& matrix);
    QMatrix4x4 matrix() const;
    QMatrix4x4 mvpMatrix() const;
    QMatrix4x4 worldMatrix() const;
    QVector2D mapPoint(const QVector2D& viewPoint) const;
    QVector2D mapToLocal(const QVector2D& point) const;
    QVector2D mapToView(const QVector2D& point) const;
    QRectF boundingRect() const;
    QRectF contentRect() const;
    QList<QPolygonF> hitPolygons() const;
    QList<QPolygonF> outlinePolygons() const;

    bool isVisible() const;
    void setVisible(bool visible);
    bool isLocked() const;
    void setLocked(bool locked);
    bool isReverseHorizontal() const;
    void setReverseHorizontal(bool reverse);
    bool isReverseVertical() const;
    void setReverseVertical(bool reverse);
    // The same flags under the names the script and collaboration layers use.
    bool isMirrorX() const { return isReverseHorizontal(); }
    bool isMirrorY() const { return isReverseVertical(); }
    void setMirrorX(bool mirror) { setReverseHorizontal(mirror); }
    void setMirrorY(bool mirror) { setReverseVertical(mirror); }
    // A picture scales about its centre: (0, 0), and the setter does nothing.
    QVector2D scalingCenter() const;
    void setScalingCenter(const QVector2D& centre);
    int drawOrder() const;
    void setDrawOrder(int order);

    Framework::VizaSettings* vizaSettings() const;
    Framework::ItemBehavior* behavior() const;
    // How closely the item follows its drawable each frame: 1 exactly, smaller values lag.
    float effectorWeight() const;
    void setEffectorWeight(float weight);
    // Whether the user may attach the item by dropping it on a model.
    bool isAttachable() const;
    void setAttachable(bool attachable);

    bool isAttached() const;
    std::optional<Framework::AttachPoint> attachTarget() const;
    // The model the item is attached to; for a received item its owner model whenever one is set.
    Model* attachedModel() const;
    // Detaches through the model; false when the item was not attached.
    bool detach();
    QMatrix4x4 followMatrix() const;
    // The local matrix of the model the item is attached to; identity when it is not.
    QMatrix4x4 attachedMatrix() const;
    // Where the item stands for a model with that local matrix: the model, the follow of the
    // attach target (minus the host's depth as its z) and the item's own transform.
    QMatrix4x4 matrixInModel(const QMatrix4x4& modelMatrix) const;

    // The model between whose drawing positions the object is drawn, and where.
    qint64 interlayerTargetModelId() const;
    void setInterlayerTargetModelId(qint64 id);
    int interlayerOrder() const;
    void setInterlayerOrder(int order);
    // Null unless the target id is a model id of a model of the object's scene.
    Model* interlayerTargetModel() const;
    // The model whose drawing the item model's drawing wraps; a picture has none (-1, 0) and
    // ignores the setters.
    qint64 wrapTargetModelId() const;
    void setWrapTargetModelId(qint64 id);
    int wrapOrder() const;
    void setWrapOrder(int order);
    Model* wrapTargetModel() const;

    // Centred in the view, unrotated, at unit size.
    void resetTransform();
    void resetTransformTo(const QMatrix4x4& viewMatrix);

    // The item's record of a scene layout, and the display and behaviour values of one.
    // Applying leaves the path, matrix, order, attachment and target indices to the restoring
    // scene.
    ItemGroupSetting layoutRecord() const;
    void applyLayoutRecord(const ItemGroupSetting& record);

    // The received order when a peer sent one; else the draw order relative to the attached
    // model, 0 when not attached.
    int relativeDrawOrder() const;
    void setReceivedRelativeOrder(int order);
    // The relative order as peers exchange it: limited to 16 bits. setOrder sets the override.
    int order() const;
    void setOrder(int order) { setReceivedRelativeOrder(order); }
    // {current, maximum, minimum} per model parameter; {current frame, frames, 0} for a picture.
    QList<std::tuple<float, float, float>> parameterRanges() const;

    // Turns the item into one a collaboration peer shares: hidden until the peer's data shows
    // it, not animating by itself, and following the peer's model (its owner) in this scene.
    void setCollaboration(int linkId, Model* ownerModel);
    void setOwnerModel(Model* model);
    std::optional<int> collaborationLinkId() const;
    // -1 without a live owner.
    ModelId ownerModelId() const;
    Model* ownerModel() const;
    // The peer's samples, stamped in 100-ns ticks of its clock; false for a sample refused as
    // older than the newest, with a value that is not a number, or, for a picture, with a
    // frame number the picture does not have.
    bool pushMatrixSample(const QMatrix4x4& matrix, qint64 time);
    bool pushValueSample(const QList<float>& values, qint64 time);
    bool pushPartOpacitySample(const QList<float>& values, qint64 time);
    // Places a received item on its owner model from the peer's newest placement.
    void applyOwnerMatrix();

    // One frame: the received placement and values, the object's own update, then the follow
    // of the drawable it is attached to.
    void update(qint64 timeNs);

    QByteArray archiveData() const;
    void setArchiveData(const QByteArray& bytes);

private:
    void setMatrixFromOwner(const QMatrix4x4& matrix);
    void playReceived();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
