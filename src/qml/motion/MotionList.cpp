#include "qml/motion/MotionList.h"

#include <chrono>
#include <exception>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPointer>

#include "actions/HotkeyTrigger.h"
#include "actions/ModelActions.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "framework/model/Motion.h"
#include "qml/motion/ListSupport.h"

namespace Vexalo::Orvena::Viza::Qml {

struct MotionList::Impl
{
    QPointer<Model> model;
    QList<QPointer<MotionAction>> entries;
};

MotionList::MotionList(Scene* scene, Model* model, QObject* parent)
    : QAbstractListModel(parent),
      d(std::make_unique<Impl>())
{
    d->model = model;
    setObjectName(QStringLiteral("Motion List"));
    if (scene) {
        connect(scene, &Scene::motionCountChanged, this, [this](ModelId id) {
            const Model* m = d->model;
            if (m && static_cast<ModelId>(m->id()) == id)
                reset();
        });
    }
    reset();
}

MotionList::~MotionList() = default;

Model* MotionList::model() const
{
    return d->model;
}

void MotionList::setModel(Model* model)
{
    if (model == d->model.data())
        return;
    d->model = model;
    reset();
}

void MotionList::reset()
{
    beginResetModel();
    try {
        for (const QPointer<MotionAction>& entry : std::as_const(d->entries)) {
            if (MotionAction* action = entry) {
                action->disconnect(this);
                action->trigger()->disconnect(this);
            }
        }
        d->entries.clear();
        if (Model* m = d->model) {
            if (m->isCollaborationLocked()) {
                qWarning() << "Failed to reset other user motions!!";
            } else {
                for (MotionAction* action : m->motionActions()) {
                    const int row = static_cast<int>(d->entries.size());
                    d->entries.append(action);
                    const auto changed = [this, row](int role) {
                        return [this, row, role] { emit dataChanged(index(row), index(row), {role}); };
                    };
                    HotkeyTrigger* trigger = action->trigger();
                    connect(trigger, &HotkeyTrigger::keyCombinationChanged, this, changed(KeySequenceRole));
                    connect(action, &MotionAction::nameChanged, this, changed(DisplayNameRole));
                    connect(action, &MotionAction::fadeInChanged, this, changed(FadeInRole));
                    connect(action, &MotionAction::fadeOutChanged, this, changed(FadeOutRole));
                    connect(action, &MotionAction::eventNameChanged, this, changed(EventNameRole));
                    connect(action, &MotionAction::started, this, changed(MtnRunningRole));
                    connect(action, &MotionAction::stopped, this, changed(MtnRunningRole));
                    connect(action, &MotionAction::loopCountChanged, this, changed(LoopCountRole));
                    connect(trigger, &HotkeyTrigger::keyCombinationChanged, this, changed(KeyRole));
                    connect(trigger, &HotkeyTrigger::duplicateChanged, this, changed(DuplicateRole));
                    connect(trigger, &HotkeyTrigger::backgroundEnabledChanged, this, changed(BackgroundEnabledRole));
                    connect(action, &MotionAction::overridingPhysicsChanged, this, changed(OverridingPhysicsRole));
                    connect(action, &ModelHotkeyAction::hotkeyToggleChanged, this, changed(ToggleRole));
                }
            }
        }
    } catch (const std::exception& e) {
        qCritical().noquote() << "[MotionList::reset]" << e.what();
        showListError(QStringLiteral("[X000]Failed to reset motions."));
    }
    endResetModel();
}

MotionAction* MotionList::actionAt(int row) const
{
    if (row < 0 || row >= d->entries.size())
        return nullptr;
    return d->entries.at(row);
}

int MotionList::rowCount(const QModelIndex&) const
{
    return static_cast<int>(d->entries.size());
}

QVariant MotionList::data(const QModelIndex& index, int role) const
{
    if (!d->model)
        return {};
    // Views ask for rows of the list only; anything else has no value.
    if (index.row() < 0 || index.row() >= d->entries.size())
        return {};
    const MotionAction* action = d->entries.at(index.row());
    if (!action) {
        qWarning() << "Failed to get motion data:" << index << role;
        return {};
    }
    try {
        return read(*action, role);
    } catch (const std::exception& e) {
        qCritical().noquote() << "[MotionList::data]" << e.what();
        showListError(QStringLiteral("[X000]Failed to get motion data."));
        return {};
    }
}

QVariant MotionList::read(const MotionAction& action, int role) const
{
    const HotkeyTrigger* trigger = action.trigger();
    switch (role) {
    case DisplayRole:
        return action.fileName();
    case PathRole:
        return action.path();
    case RelativeFileRole: {
        const Model* m = d->model;
        return m ? QDir(m->homeDir()).relativeFilePath(action.path()) : QString();
    }
    case OriginIndexRole:
        return action.index();
    case KeySequenceRole:
    case KeyRole:
        return trigger->keyCombinationString();
    case DisplayNameRole: {
        const QString name = action.name();
        return name.isEmpty() ? QFileInfo(action.fileName()).baseName() : name;
    }
    case FadeInRole:
        return static_cast<qint64>(action.fadeIn().count());
    case FadeOutRole:
        return static_cast<qint64>(action.fadeOut().count());
    case DurationRole: {
        // The length the pass counter counts in, so a play sweep restarts with the counter.
        const Framework::Motion* motion = action.motion();
        return static_cast<qint64>(motion ? motion->durationWithLastFrame().count() : 0);
    }
    case EventNameRole:
        return action.eventName();
    case MtnRunningRole:
        return action.isPlaying();
    case LoopCountRole:
        return action.loopCount();
    case ModelJsonIndexRole:
        return action.modelJsonIndex();
    case DuplicateRole:
        return trigger->duplicate();
    case BackgroundEnabledRole:
        return trigger->backgroundEnabled();
    case OverridingPhysicsRole:
        return action.overridingPhysics();
    case ToggleRole:
        return action.hotkeyToggle();
    default:
        qWarning() << "Unknown role in MotionList:" << role;
        return {};
    }
}

bool MotionList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    try {
        if (index.row() < 0 || index.row() >= d->entries.size())
            return false;
        if (data(index, role) == value)
            return false;
        MotionAction* action = d->entries.at(index.row());
        if (!action) {
            qWarning() << "Failed to set data:" << index << value << role;
            return false;
        }
        return write(*action, value, role);
    } catch (const std::exception& e) {
        qCritical().noquote() << "[MotionList::setData]" << e.what();
        showListError(QStringLiteral("[X000]Failed to set motion data."));
        return false;
    }
}

bool MotionList::write(MotionAction& action, const QVariant& value, int role)
{
    const auto logged = [&](const char* text) { qDebug() << text << value << role; };
    switch (role) {
    case KeySequenceRole:
    case KeyRole:
        logged("set motion hotkey:");
        action.trigger()->setKeyCombinationString(value.toString());
        return true;
    case DisplayNameRole:
        logged("set motion name:");
        action.setName(value.toString());
        return true;
    case FadeInRole:
    case FadeOutRole: {
        const std::optional<std::chrono::milliseconds> fade = fadeFromValue(value);
        if (!fade) {
            qWarning() << "Invalid motion fade time:" << value;
            return false;
        }
        if (role == FadeInRole) {
            logged("set motion fadeIn:");
            action.setFadeIn(*fade);
        } else {
            logged("set motion fadeOut:");
            action.setFadeOut(*fade);
        }
        return true;
    }
    case EventNameRole:
        logged("set motion eventName:");
        action.setEventName(value.toString());
        return true;
    case MtnRunningRole:
        logged("set motion running:");
        if (value.toBool())
            action.start();
        else
            action.stop();
        return true;
    case BackgroundEnabledRole:
        logged("set motion background:");
        action.trigger()->setBackgroundEnabled(value.toBool());
        return true;
    case OverridingPhysicsRole:
        logged("set motion overridingPhysics:");
        action.setOverridingPhysics(value.toBool());
        return true;
    case ToggleRole:
        logged("set motion toggle:");
        action.setHotkeyToggle(value.toBool());
        return true;
    default:
        qWarning() << "Invalid role in MotionList::setData:" << role;
        return false;
    }
}

QHash<int, QByteArray> MotionList::roleNames() const
{
    return {
        {DisplayRole, "display"},
        {PathRole, "path"},
        {RelativeFileRole, "relativeFile"},
        {OriginIndexRole, "originIndex"},
        {KeySequenceRole, "keySequence"},
        {DisplayNameRole, "displayName"},
        {FadeInRole, "fadeIn"},
        {FadeOutRole, "fadeOut"},
        {DurationRole, "duration"},
        {EventNameRole, "eventName"},
        {MtnRunningRole, "mtnRunning"},
        {LoopCountRole, "loopCount"},
        {ModelJsonIndexRole, "modelJsonIndex"},
        {KeyRole, "key"},
        {DuplicateRole, "duplicate"},
        {BackgroundEnabledRole, "backgroundEnabled"},
        {OverridingPhysicsRole, "overridingPhysics"},
        {ToggleRole, "toggle"},
    };
}

} // namespace Vexalo::Orvena::Viza::Qml
