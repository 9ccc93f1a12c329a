#pragma once
#include <QMatrix4x4>
#include <QObject>
#include <QPointer>

#include "core/scene/SceneIds.h"

namespace Vexalo::Orvena::Framework {
class Image;
class ItemBehavior;
} // namespace Vexalo::Orvena::Framework

namespace Vexalo::Orvena::Viza {

class Model;
struct ItemGroupSetting;

// A scene item: a model or an image placed in a scene, a descendant of the object it wraps.
// It can be pinned to a drawable of one of the scene's ordinary models and then follows it.
class Item : public QObject
{
    Q_OBJECT
public:
    explicit Item(Model* model);
    // Gives the image the behaviour that lets it follow a model when it has none yet.
    explicit Item(Framework::Image* image);
    ~Item() override;

    // The wrapped model, null when the item holds an image.
    Model* model() const;
    // The wrapped image, null when the item holds a model.
    Framework::Image* image() const;
    // The wrapped object, null when it is gone.
    QObject* object() const;
    // The wrapped model's or image's id with its kind; throws std::logic_error "Invalid item!!"
    // once the wrapped object is gone.
    SceneObjectId sceneObjectId() const;
    Framework::ItemBehavior* behavior() const;

    // Whether the item is pinned to a model, and that model (null when free).
    bool isAttached() const;
    Model* attachedModel() const;
    // Detaches through the holder; false when the item was free.
    bool detach();

    // How closely the item follows its drawable each frame: 1 exactly, smaller values lag.
    float effectorWeight() const { return m_effectorWeight; }
    void setEffectorWeight(float weight);
    // Whether the user may pin the item by dropping it on a model.
    bool isAttachable() const { return m_attachable; }
    void setAttachable(bool attachable) { m_attachable = attachable; }

    // The object's own transform (free placement, or relative to the holder while attached).
    QMatrix4x4 transformMatrix() const;
    void setTransformMatrix(const QMatrix4x4& matrix);

    // The model between whose layers the object is drawn; a wrap target only for model items.
    void setInterlayerTargetModelId(ModelId id);
    void setWrapTargetModelId(ModelId id);

    // Display and behaviour values of a stored record, the active expressions and motions of a
    // model item, and its drawable and offscreen settings. Path, matrix, order, attachment and
    // target indices are the restoring scene's business.
    void restoreSettings(const ItemGroupSetting& record);

    // An item a participant sent along with their model: its link id in that participant's
    // list and the participant's model it belongs to (null once gone). -1 for the user's own.
    void setCollaboration(int linkId, Model* owner);
    int collaborationLinkId() const { return m_collaborationLinkId; }
    Model* collaborationOwner() const;

    // One frame: the wrapped object's own update, then the follow of the drawable it is pinned to.
    void update(qint64 nowNs);

private:
    QPointer<Model> m_model;
    QPointer<Framework::Image> m_image;
    float m_effectorWeight = 1.0f;
    bool m_attachable = true;
    qint64 m_lastUpdateNs = -1;
    int m_collaborationLinkId = -1;
    QPointer<Model> m_collaborationOwner;
};

} // namespace Vexalo::Orvena::Viza
