// The live model's user-interface objects, and playing its motions and expressions.
#include <algorithm>
#include <stdexcept>

#include <QChildEvent>
#include <QDebug>

#include "actions/ModelActions.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/model/ModelImpl.h"
#include "core/settings/Settings.h"
#include "framework/model/Expression.h"
#include "framework/model/Motion.h"
#include "framework/model/Parameter.h"
#include "framework/model/Physics.h"
#include "tracking/SourceAttributes.h"
#include "tracking/SourceParameter.h"
#include "tracking/control/TransformControlParameter.h"
#include "tracking/control/VexaloControlParameter.h"

namespace Vexalo::Orvena::Viza {

namespace {
template<typename T>
QList<QObject*> asObjects(const QList<T*>& list)
{
    QList<QObject*> objects;
    objects.reserve(list.size());
    for (T* o : list)
        objects.append(o);
    return objects;
}

constexpr QKeyCombination unknownKey = QKeyCombination::fromCombined(Qt::Key_unknown);
} // namespace

void Model::setupUi()
{
    if (!d->controlParameterObjects.isEmpty()) {
        qDebug() << "Already setup ui object";
        return;
    }
    for (Framework::Parameter* parameter : parameters())
        new VexaloControlParameter(parameter->id(), this);
    for (const char* id : {"<X>", "<Y>", "<Z>"})
        new TransformControlParameter(QString::fromLatin1(id), this);
    for (const Framework::SourceAttributes::Attribute& attribute : Framework::SourceAttributes::attributes())
        new SourceParameter(this, &d->sourceValues, attribute.id, this);

    if (!d->collaborationLocked) {
        for (Framework::Motion* motion : motions()) {
            const QString key = motion->name();
            new MotionAction(motion, this);
            const QString event = motionEvent(key);
            motion->setGroup(event.isEmpty() ? QStringLiteral("Normal") : event, QString());
            if (const auto fadeIn = motionFadeIn(key))
                motion->setFadeIn(*fadeIn);
            if (const auto fadeOut = motionFadeOut(key))
                motion->setFadeOut(*fadeOut);
            // The setter announces the flag even when it did not change, once.
            motion->setOverridingPhysics(motionOverridingPhysics(key));
        }
        for (Framework::Expression* expression : expressions()) {
            const QString key = expression->name();
            auto* action = new ExpressionAction(expression, this);
            QPointer<ExpressionAction> guarded(action);
            auto enforce = [this, guarded] { enforceExclusiveExpression(guarded); };
            connect(action, &ExpressionAction::activeChanged, this, enforce);
            connect(action, &ExpressionAction::exclusiveGroupChanged, this, enforce);
            if (const auto fadeIn = expressionFadeIn(key))
                expression->setFadeIn(*fadeIn);
            if (const auto fadeOut = expressionFadeOut(key))
                expression->setFadeOut(*fadeOut);
            expression->setExclusiveGroup(expressionIsExclusiveGroup(key));
        }
    }
    new ClearMotionAction(this);
    new StopMotionAction(this);
    new ClearExpressionAction(this);

    d->controlParameterObjects = asObjects(findChildren<ControlParameter*>());
    d->sourceParameterObjects = asObjects(findChildren<SourceParameter*>());
    d->actionObjects = asObjects(findChildren<Action*>());

    d->physicsControlObjects.clear();
    if (Framework::Physics* model = physics()) {
        for (const QString& id : model->outputParameterIds()) {
            if (auto* control = static_cast<VexaloControlParameter*>(controlParameter(id, 0)))
                d->physicsControlObjects.append(control);
        }
    }
    emit motionCountChanged();
    emit expressionCountChanged();
}

void Model::rebuildUi()
{
    d->expressionDelayTimer->stop();
    d->pendingExpressionAction.clear();
    for (QList<QObject*>* list : {&d->controlParameterObjects, &d->sourceParameterObjects, &d->actionObjects}) {
        for (QObject* object : std::as_const(*list)) {
            object->setParent(nullptr);
            object->deleteLater();
        }
        list->clear();
    }
    d->physicsControlObjects.clear();
    setupUi();
}

QList<ExpressionAction*> Model::expressionActions() const
{
    return findChildren<ExpressionAction*>();
}

QList<MotionAction*> Model::motionActions() const
{
    return findChildren<MotionAction*>();
}

ExpressionAction* Model::expressionActionAt(int index) const
{
    if (index < 0 || index >= expressionCount())
        return nullptr;
    const QList<ExpressionAction*> actions = expressionActions();
    return index < actions.size() ? actions[index] : nullptr;
}

MotionAction* Model::motionActionAt(int index) const
{
    if (index < 0 || index >= motionCount())
        return nullptr;
    const QList<MotionAction*> actions = motionActions();
    return index < actions.size() ? actions[index] : nullptr;
}

QList<ControlParameter*> Model::controlParameters() const
{
    return findChildren<ControlParameter*>();
}

QList<SourceParameter*> Model::sourceParameters() const
{
    return findChildren<SourceParameter*>();
}

SourceParameter* Model::sourceParameter(const QString& name) const
{
    return findChild<SourceParameter*>(name);
}

void Model::addSourceParameter(const QString& name)
{
    d->sourceParameterObjects.append(new SourceParameter(this, &d->sourceValues, name, this));
}

QList<VexaloControlParameter*> Model::physicsControlParameters() const
{
    return d->physicsControlObjects;
}

int Model::physicsControlParameterCount() const
{
    return static_cast<int>(d->physicsControlObjects.size());
}

ControlParameter* Model::controlParameter(const QString& controlId, int kind) const
{
    if (kind < 0 || kind > 2)
        return nullptr;
    Impl::ControlIndex& index = d->controlIndex;
    // A second pass only when a control went without its parent hearing of it.
    for (int pass = 0; pass < 2; ++pass) {
        if (!index.valid)
            rebuildControlIndex();
        const QHash<QString, QPointer<ControlParameter>>& byId = index.byKind[kind];
        const auto found = byId.constFind(controlId);
        if (found == byId.cend())
            return nullptr;
        if (ControlParameter* control = found->data())
            return control;
        index.valid = false;
    }
    return nullptr;
}

void Model::rebuildControlIndex() const
{
    // The first control of each id in child order, as a search of the children finds it.
    Impl::ControlIndex& index = d->controlIndex;
    for (auto& byId : index.byKind)
        byId.clear();
    for (ControlParameter* control : findChildren<ControlParameter*>()) {
        const QString id = control->controlId();
        const auto keepFirst = [&id, control](QHash<QString, QPointer<ControlParameter>>& byId) {
            if (!byId.contains(id))
                byId.insert(id, control);
        };
        keepFirst(index.byKind[2]);
        if (qobject_cast<VexaloControlParameter*>(control))
            keepFirst(index.byKind[0]);
        else if (qobject_cast<TransformControlParameter*>(control))
            keepFirst(index.byKind[1]);
    }
    index.valid = true;
}

void Model::childEvent(QChildEvent* event)
{
    // Controls are the model's own children: any child that comes or goes may change them.
    if (d && (event->added() || event->removed()))
        d->controlIndex.valid = false;
    Framework::Model::childEvent(event);
}

bool Model::hasControl(const QString& controlId) const
{
    return controlParameter(controlId, 0) != nullptr;
}

QList<QObject*> Model::actionObjects() const
{
    return d->actionObjects;
}

bool Model::startMotion(int index)
{
    if (index < 0)
        throw std::logic_error("Invalid motion index!!");
    if (index >= motionCount())
        return false;
    motions()[index]->start();
    return true;
}

bool Model::stopMotion(int index)
{
    if (index < 0)
        throw std::logic_error("Invalid motion index!!");
    if (index >= motionCount())
        return false;
    // Each framework motion plays in a queue of its own; a stop means every motion of the model.
    stopAllMotions();
    return true;
}

bool Model::startExpression(int index)
{
    if (index < 0)
        throw std::logic_error("Invalid expression index!!");
    if (index >= expressionCount())
        return false;
    if (!expressions()[index]->start())
        qWarning() << "Expression failed" << index;
    return true;
}

bool Model::resetExpression(int index)
{
    if (index < 0 || index >= expressionCount())
        return false;
    if (!expressions()[index]->stop())
        qWarning() << "Expression reset failed" << index;
    return true;
}

bool Model::clearExpressions()
{
    d->expressionDelayTimer->stop();
    d->pendingExpressionAction.clear();
    stopAllExpressions();
    return true;
}

bool Model::stopMotions()
{
    stopAllMotions();
    return true;
}

bool Model::startExclusiveExpression(ExpressionAction* action)
{
    if (!action || !action->isExclusiveGroup())
        return false;
    VizaCore* core = vizaCore();
    Settings* settings = core ? core->settings() : nullptr;
    if (!settings || !settings->exclusiveExpressionViaDefault())
        return false;
    if (d->expressionDelayTimer->isActive()) {
        d->pendingExpressionAction = action;
        return true;
    }
    if (d->pendingExpressionAction == action) {
        d->pendingExpressionAction.clear();
        return false;
    }
    ExpressionAction* current = activeExclusiveExpressionAction();
    if (current && current != action) {
        // The fade-out is read from the expression's file (or -1000 ms without parsed data):
        // kept within a minute, so the waiting expression always starts.
        using namespace std::chrono_literals;
        const auto fadeOut = std::clamp(current->fadeOut(), 0ms, 60000ms);
        current->setActive(false);
        d->pendingExpressionAction = action;
        d->expressionDelayTimer->setInterval(static_cast<int>(fadeOut.count()));
        d->expressionDelayTimer->start();
        return true;
    }
    return false;
}

ExpressionAction* Model::activeExclusiveExpressionAction(ExpressionAction* except) const
{
    for (ExpressionAction* action : expressionActions()) {
        if (action && action != except && action->isActive() && action->isExclusiveGroup())
            return action;
    }
    return nullptr;
}

void Model::enforceExclusiveExpression(ExpressionAction* action)
{
    if (!action || !action->isActive() || !action->isExclusiveGroup())
        return;
    if (ExpressionAction* other = activeExclusiveExpressionAction(action))
        other->setActive(false);
}

namespace {
template<typename Fire>
void fireHotkeyActions(Model* model, QKeyCombination key, const char* unknownWarning, Fire fire)
{
    if (key == unknownKey) {
        qWarning() << unknownWarning;
        return;
    }
    // Actions may be replaced while they fire; only those still alive are fired.
    QList<QPointer<HotkeyAction>> matching;
    for (HotkeyAction* action : model->findChildren<HotkeyAction*>()) {
        if (action->trigger()->keyCombination() == key)
            matching.append(action);
    }
    for (const QPointer<HotkeyAction>& action : matching) {
        if (action)
            fire(action.data());
    }
}
} // namespace

void Model::activateHotkeyTrigger(QKeyCombination key)
{
    fireHotkeyActions(this, key, "activate hotkey trigger with unknown key!",
                      [](HotkeyAction* a) { emit a->activated(); });
}

void Model::deactivateHotkeyTrigger(QKeyCombination key)
{
    fireHotkeyActions(this, key, "deactivate hotkey trigger with unknown key!",
                      [](HotkeyAction* a) { emit a->deactivated(); });
}

void Model::triggerAction(QKeyCombination key)
{
    fireHotkeyActions(this, key, "trigger action with unknown key!", [](HotkeyAction* a) { emit a->triggered(); });
}

} // namespace Vexalo::Orvena::Viza
