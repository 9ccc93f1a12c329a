#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class Scene;
}

namespace Vexalo::Orvena::Viza::Qml {

// The motion-capture suit values of one scene window. Its screens are not part of this build
// yet; the main window context already owns it, so they find it where they will look.
class MocopiSceneContext : public QObject
{
    Q_OBJECT
public:
    // The scene may be null (its window outlived it).
    explicit MocopiSceneContext(Scene* scene, QObject* parent = nullptr);
    ~MocopiSceneContext() override;

    Scene* scene() const;

private:
    QPointer<Scene> m_scene;
};

} // namespace Vexalo::Orvena::Viza::Qml
