#pragma once
#include <memory>

#include <QAbstractListModel>

namespace Vexalo::Orvena::Viza {
class Model;
class MotionAction;
class Scene;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// The motions of one model as a list: one row per motion action, in the model's order. It keeps
// no values of its own: every role reads the action or its hotkey trigger, every write goes to
// them and comes back as a change of that one row and role. The rows are rebuilt when the model
// changes, when the scene tells of a motion added to or removed from this model, and on request.
// GUI thread.
class MotionList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        DisplayRole = Qt::DisplayRole,
        PathRole = Qt::UserRole,
        RelativeFileRole,
        OriginIndexRole,
        KeySequenceRole,
        DisplayNameRole,
        FadeInRole,
        FadeOutRole,
        DurationRole,
        EventNameRole,
        MtnRunningRole,
        LoopCountRole,
        ModelJsonIndexRole,
        KeyRole,
        DuplicateRole,
        BackgroundEnabledRole,
        OverridingPhysicsRole,
        ToggleRole,
    };

    // Scene and model may be null.
    MotionList(Scene* scene, Model* model, QObject* parent = nullptr);
    ~MotionList() override;

    Model* model() const;
    // Rebuilds the rows for another model; the same model changes nothing.
    void setModel(Model* model);
    void reset();
    // The action of a row; null outside the list or once the action is gone.
    MotionAction* actionAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QVariant read(const MotionAction& action, int role) const;
    bool write(MotionAction& action, const QVariant& value, int role);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml
