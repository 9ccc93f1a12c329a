#pragma once
#include <chrono>

#include <QPointer>
#include <QString>

#include "actions/ActionHost.h"
#include "actions/HotkeyAction.h"

namespace Vexalo::Orvena::Framework {
class Expression;
class Motion;
} // namespace Vexalo::Orvena::Framework

namespace Vexalo::Orvena::Viza {

// The hotkey, background and toggle settings of one key of a model's live settings, kept in step
// both ways: the trigger's changes are stored, the stored changes reach the trigger.
class ModelHotkeyAction : public HotkeyAction
{
    Q_OBJECT
public:
    enum class Family
    {
        Motion,
        Expression,
    };
    ModelHotkeyAction(Family family, const QString& key, ActionHost* model);
    ~ModelHotkeyAction() override;

    // The model the action belongs to; null once it is gone.
    ActionHost* model() const;
    QString key() const { return m_key; }
    bool isHotkeyToggle() const { return m_toggle; }
    void setHotkeyToggle(bool toggle);

signals:
    void hotkeyToggleChanged(bool toggle);

private:
    // The model through its interface, and its object side, which says whether it still exists.
    ActionHost* m_host;
    QPointer<QObject> m_model;
    Family m_family;
    QString m_key;
    bool m_toggle = true;
};

class ExpressionAction : public ModelHotkeyAction
{
    Q_OBJECT
public:
    ExpressionAction(Framework::Expression* expression, ActionHost* model);
    ~ExpressionAction() override;

    Framework::Expression* expression() const;
    // True asks the model's exclusive group first and starts the expression unless the model
    // took the request; false stops the expression.
    void setActive(bool active);
    bool isActive() const;
    // Position of the expression among its model's expressions; -1 without one.
    int index() const;
    bool isExclusiveGroup() const;
    void setExclusiveGroup(bool exclusive);
    // Whole milliseconds.
    int fadeOut() const;
    void setFadeIn(std::chrono::milliseconds fadeIn);
    void setFadeOut(std::chrono::milliseconds fadeOut);
    QString name() const;
    void setName(const QString& name);
    QString path() const;

signals:
    void activeChanged(bool active);
    void exclusiveGroupChanged(bool exclusive);

private:
    QPointer<Framework::Expression> m_expression;
};

class MotionAction : public ModelHotkeyAction
{
    Q_OBJECT
public:
    MotionAction(Framework::Motion* motion, ActionHost* model);
    ~MotionAction() override;

    Framework::Motion* motion() const;
    // Position of the motion among its model's motions; -1 without one.
    int index() const;
    // The motion's event name ("Normal", "Idle", "Loop" or another word); empty without one.
    QString eventName() const;
    bool isPlaying() const;
    void start();
    void stop();
    void setEvent(const QString& event);
    void setFadeIn(std::chrono::milliseconds fadeIn);
    void setFadeOut(std::chrono::milliseconds fadeOut);
    QString name() const;
    void setName(const QString& name);
    void setOverridingPhysics(bool overriding);
    QString path() const;

private:
    QPointer<Framework::Motion> m_motion;
};

// Deactivates every active expression action of the model, then clears its expressions.
class ClearExpressionAction : public ModelHotkeyAction
{
    Q_OBJECT
public:
    explicit ClearExpressionAction(ActionHost* model);
    ~ClearExpressionAction() override;
    void clear();
};

// Both stop every motion of the model.
class ClearMotionAction : public ModelHotkeyAction
{
    Q_OBJECT
public:
    explicit ClearMotionAction(ActionHost* model);
    ~ClearMotionAction() override;
};

class StopMotionAction : public ModelHotkeyAction
{
    Q_OBJECT
public:
    explicit StopMotionAction(ActionHost* model);
    ~StopMotionAction() override;
};

} // namespace Vexalo::Orvena::Viza
