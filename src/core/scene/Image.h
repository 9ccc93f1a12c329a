#pragma once
#include <memory>
#include <optional>

#include <QMatrix4x4>
#include <QUrl>

#include "framework/image/Image.h"
#include "framework/item/AttachPoint.h"

namespace Vexalo::Orvena::Framework {
class ItemBehavior;
class VizaSettings;
} // namespace Vexalo::Orvena::Framework

namespace Vexalo::Orvena::Viza {

class Model;
class Scene;

// A still or animated picture placed in a scene, always wrapped by a scene item. Beside what
// the framework's picture holds, it knows its scene, can be attached to a model (its item
// behaviour), keeps its live settings (item name, icon, frame rate, effector weight) and a lock,
// and keeps the time of its frames. GUI thread only.
class Image : public Framework::Image
{
    Q_OBJECT
public:
    // The scene the picture belongs to; the scene's creation code passes no parent, the item
    // that wraps the picture becomes its child. Throws std::runtime_error "ID overflow" once
    // 10000 pictures have been made in the run.
    explicit Image(QObject* scene, QObject* parent = nullptr);
    ~Image() override;

    // Null once the scene is gone.
    Scene* scene() const;
    bool isLocked() const;
    void setLocked(bool locked);

    // The item name of the live settings; empty without them or without an item behaviour.
    QString name() const override;
    // The live settings' icon file inside the picture's folder, when it is a readable image.
    QUrl iconUrl() const;
    Framework::VizaSettings* vizaSettings() const;
    Framework::ItemBehavior* itemBehavior() const;
    bool hasItemBehavior() const;
    // The model the picture is attached to, or null.
    Model* attachedModel() const;
    std::optional<Framework::AttachPoint> attachTarget() const;
    // Whether its parent is a scene that holds it among its objects.
    bool isInScene() const;

    // Centred in the view, unrotated, at unit size: with the view of its own matrices, or
    // with the given view matrix.
    void resetTransform();
    void resetTransformTo(const QMatrix4x4& view);

    // Advances the placement's animation by the time since the previous call (none at the first).
    void update(qint64 timeNs);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
