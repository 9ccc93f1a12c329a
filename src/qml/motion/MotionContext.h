#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class Model;
class Scene;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// The motion list of one model in a scene window. The list and its window are not part of this
// build yet; the main window context already creates and re-targets it, so they find it where
// they will look.
class MotionContext : public QObject
{
    Q_OBJECT
public:
    // Scene and model may be null.
    MotionContext(Scene* scene, Model* model, QObject* parent = nullptr);
    ~MotionContext() override;

    Scene* scene() const;
    Model* model() const;
    // Null shows no model.
    void setModel(Model* model);

public slots:
    // Rebuilds the list from the model.
    void reloadList();

private:
    QPointer<Scene> m_scene;
    QPointer<Model> m_model;
};

} // namespace Vexalo::Orvena::Viza::Qml
