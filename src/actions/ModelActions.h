#pragma once
#include <chrono>
#include <optional>

#include <QPointer>
#include <QString>

#include "actions/ActionHost.h"
#include "actions/HotkeyAction.h"
#include "framework/ChronoMetaType.h"

namespace Vexalo::Orvena::Framework {
class Expression;
class Motion;
} // namespace Vexalo::Orvena::Framework

namespace Vexalo::Orvena::Viza {

// The hotkey and background settings (and, for motions and expressions, the toggle flag) of one
// key of a model's live settings, kept in step both ways: the trigger's changes are stored, the
// stored changes reach the trigger. Construction reads before it connects the writes, so it
// stores nothing.
class ModelHotkeyAction : public HotkeyAction
{
    Q_OBJECT
public:
    enum class Family
    {
        Motion,
        Expression,
    };
    // Clear and stop commands have no toggle flag: they react to triggered() alone.
    ModelHotkeyAction(Family family, const QString& key, ActionHost* model, bool withToggle);
    ~ModelHotkeyAction() override;

    // The model the action belongs to; null once it is gone.
    ActionHost* model() const;
    // The file key of the action's property in the live settings.
    QString key() const { return m_key; }
    bool hotkeyToggle() const { return m_toggle; }
    // Stores the flag and signals only on a change.
    void setHotkeyToggle(bool toggle);

signals:
    void hotkeyToggleChanged(bool toggle);

protected:
    // The model's live settings; null when it has none.
    Framework::VizaSettings* liveSettings() const;

private:
    // The model through its interface, and its object side, which says whether it still exists.
    ActionHost* m_host;
    QPointer<QObject> m_model;
    Family m_family;
    QString m_key;
    bool m_toggle = true;
};

// Switches one expression of the model on and off: toggled by each press, or held.
class ExpressionAction : public ModelHotkeyAction
{
    Q_OBJECT
public:
    ExpressionAction(Framework::Expression* expression, ActionHost* model);
    ~ExpressionAction() override;

    Framework::Expression* expression() const;
    // True asks the model's exclusive group first and starts the expression unless the model
    // took the request; false stops the expression. False when nothing changed.
    bool setActive(bool active);
    bool isActive() const;
    bool isExclusiveGroup() const;
    void setExclusiveGroup(bool exclusive);
    // Position among the model's expressions; -1 once the expression is gone.
    int index() const;
    // Position in the model file's expression list; -1 for one the user added, or gone.
    int modelJsonIndex() const;
    QString path() const;
    QString fileName() const;
    QString name() const;
    void setName(const QString& name);
    // The expression's own fade times, whole milliseconds; -1000 without parsed data, 0 once
    // the expression is gone.
    std::chrono::milliseconds fadeIn() const;
    std::chrono::milliseconds fadeOut() const;
    // What the live settings hold; none when nothing is stored.
    std::optional<std::chrono::milliseconds> storedFadeIn() const;
    std::optional<std::chrono::milliseconds> storedFadeOut() const;
    // Stored through the model, which applies them to the expression; the change comes back
    // as fadeInChanged / fadeOutChanged.
    void setFadeIn(std::chrono::milliseconds fadeIn);
    void setFadeOut(std::chrono::milliseconds fadeOut);

signals:
    void nameChanged(const QString& name);
    void fadeInChanged(std::chrono::milliseconds fadeIn);
    void fadeOutChanged(std::chrono::milliseconds fadeOut);
    void activeChanged(bool active);
    void exclusiveGroupChanged(bool isExclusiveGroup);

private:
    QPointer<Framework::Expression> m_expression;
};

// Starts one motion of the model on each press, or plays it while the key is held.
class MotionAction : public ModelHotkeyAction
{
    Q_OBJECT
public:
    MotionAction(Framework::Motion* motion, ActionHost* model);
    ~MotionAction() override;

    Framework::Motion* motion() const;
    // Through the model by the motion's index; false when nothing was started or stopped,
    // also when the motion is gone.
    bool start();
    bool stop();
    bool isPlaying() const;
    // Position among the model's motions; -1 once the motion is gone.
    int index() const;
    // Position in the model file's motion list; negative for one the user added, or gone.
    int modelJsonIndex() const;
    QString path() const;
    QString fileName() const;
    QString name() const;
    void setName(const QString& name);
    // Whole milliseconds; 0 when the motion has none.
    std::chrono::milliseconds fadeIn() const;
    std::chrono::milliseconds fadeOut() const;
    void setFadeIn(std::chrono::milliseconds fadeIn);
    void setFadeOut(std::chrono::milliseconds fadeOut);
    std::chrono::milliseconds duration() const;
    // -1 while the motion does not play.
    int loopCount() const;
    bool overridingPhysics() const;
    void setOverridingPhysics(bool overriding);
    // The motion's event name ("Normal", "Idle", "Loop" or another word); empty once it is gone.
    QString eventName() const;
    void setEventName(const QString& eventName);
    // 0 "Normal" (or empty), 1 "Idle", 2 "Loop", 3 any other word, which setMode cannot write.
    int mode() const;
    void setMode(int mode);

signals:
    void nameChanged(const QString& name);
    void fadeInChanged(std::chrono::milliseconds fadeIn);
    void fadeOutChanged(std::chrono::milliseconds fadeOut);
    void eventNameChanged(const QString& eventName);
    void started();
    void stopped();
    void loopCountChanged(int loopCount);
    void overridingPhysicsChanged(bool overriding);

private:
    QPointer<Framework::Motion> m_motion;
};

// Switches every active expression action of the model off, then clears its expressions (a
// delayed exclusive start included).
class ClearExpressionAction : public ModelHotkeyAction
{
    Q_OBJECT
public:
    explicit ClearExpressionAction(ActionHost* model);
    ~ClearExpressionAction() override;
    void clear();
};

// Stops every playing motion of the model but the idle ones, then puts the parameters and the
// pose back to their defaults.
class ClearMotionAction : public ModelHotkeyAction
{
    Q_OBJECT
public:
    explicit ClearMotionAction(ActionHost* model);
    ~ClearMotionAction() override;
    void clear();
};

// Stops every playing motion of the model but the idle ones.
class StopMotionAction : public ModelHotkeyAction
{
    Q_OBJECT
public:
    explicit StopMotionAction(ActionHost* model);
    ~StopMotionAction() override;
    void stop();
};

} // namespace Vexalo::Orvena::Viza
