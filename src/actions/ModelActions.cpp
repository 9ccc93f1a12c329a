#include "actions/ModelActions.h"

#include "framework/model/Expression.h"
#include "framework/model/Motion.h"
#include "framework/vizasettings/VizaSettings.h"

namespace Vexalo::Orvena::Viza {

ModelHotkeyAction::ModelHotkeyAction(Family family, const QString& key, ActionHost* model)
    : HotkeyAction(model->actionHotkeysManager(), model->actionHostObject(), true)
    , m_host(model)
    , m_model(model->actionHostObject())
    , m_family(family)
    , m_key(key)
{
    const bool motion = family == Family::Motion;
    trigger()->setKeyCombination((motion ? model->motionHotkey(key) : model->expressionHotkey(key)));
    trigger()->setBackgroundEnabled(motion ? model->motionHotkeyBackground(key) : model->expressionHotkeyBackground(key));
    m_toggle = motion ? model->motionHotkeyToggle(key) : model->expressionHotkeyToggle(key);

    connect(trigger(), &HotkeyTrigger::keyCombinationChanged, this, [this](QKeyCombination value) {
        if (ActionHost* m = this->model()) {
            if (m_family == Family::Motion)
                m->storeMotionProperty(m_key, ActionHost::MotionField::Hotkey, value);
            else
                m->storeExpressionProperty(m_key, ActionHost::ExpressionField::Hotkey, value);
        }
    });
    connect(trigger(), &HotkeyTrigger::backgroundEnabledChanged, this, [this](bool on) {
        if (ActionHost* m = this->model()) {
            if (m_family == Family::Motion)
                m->storeMotionProperty(m_key, ActionHost::MotionField::Background, on);
            else
                m->storeExpressionProperty(m_key, ActionHost::ExpressionField::Background, on);
        }
    });

    Framework::VizaSettings* live = model->vizaSettings();
    auto hotkeyChanged = [this](const QString& k, QKeyCombination combination) {
        if (k == m_key)
            trigger()->setKeyCombination(combination);
    };
    auto backgroundChanged = [this](const QString& k, bool on) {
        if (k == m_key)
            trigger()->setBackgroundEnabled(on);
    };
    auto toggleChanged = [this](const QString& k, bool on) {
        if (k == m_key && on != m_toggle) {
            m_toggle = on;
            emit hotkeyToggleChanged(on);
        }
    };
    if (motion) {
        connect(live, &Framework::VizaSettings::motionHotkeyChanged, this, hotkeyChanged);
        connect(live, &Framework::VizaSettings::motionHotkeyBackgroundChanged, this, backgroundChanged);
        connect(live, &Framework::VizaSettings::motionHotkeyToggleChanged, this, toggleChanged);
    } else {
        connect(live, &Framework::VizaSettings::expressionHotkeyChanged, this, hotkeyChanged);
        connect(live, &Framework::VizaSettings::expressionHotkeyBackgroundChanged, this, backgroundChanged);
        connect(live, &Framework::VizaSettings::expressionHotkeyToggleChanged, this, toggleChanged);
    }
}

ModelHotkeyAction::~ModelHotkeyAction() = default;

ActionHost* ModelHotkeyAction::model() const
{
    return m_model ? m_host : nullptr;
}

void ModelHotkeyAction::setHotkeyToggle(bool toggle)
{
    if (toggle == m_toggle)
        return;
    m_toggle = toggle;
    if (ActionHost* m = this->model()) {
        if (m_family == Family::Motion)
            m->storeMotionProperty(m_key, ActionHost::MotionField::Toggle, toggle);
        else
            m->storeExpressionProperty(m_key, ActionHost::ExpressionField::Toggle, toggle);
    }
    emit hotkeyToggleChanged(toggle);
}

ExpressionAction::ExpressionAction(Framework::Expression* expression, ActionHost* model)
    : ModelHotkeyAction(Family::Expression, expression->name(), model)
    , m_expression(expression)
{
    connect(expression, &Framework::Expression::playingChanged, this, &ExpressionAction::activeChanged);
    connect(expression, &Framework::Expression::exclusiveGroupChanged, this, &ExpressionAction::exclusiveGroupChanged);
    connect(this, &Action::triggered, this, [this] {
        if (isHotkeyToggle())
            setActive(!isActive());
    });
    connect(this, &HotkeyAction::activated, this, [this] {
        if (!isHotkeyToggle())
            setActive(true);
    });
    connect(this, &HotkeyAction::deactivated, this, [this] {
        if (!isHotkeyToggle())
            setActive(false);
    });
}

ExpressionAction::~ExpressionAction() = default;

Framework::Expression* ExpressionAction::expression() const
{
    return m_expression;
}

void ExpressionAction::setActive(bool active)
{
    Framework::Expression* expression = m_expression;
    if (!expression)
        return;
    if (active) {
        ActionHost* model = this->model();
        if (model && model->startExclusiveExpression(this))
            return;
        expression->start();
    } else {
        expression->stop();
    }
}

bool ExpressionAction::isActive() const
{
    return m_expression && m_expression->playing();
}

int ExpressionAction::index() const
{
    return m_expression ? m_expression->index() : -1;
}

bool ExpressionAction::isExclusiveGroup() const
{
    return m_expression && m_expression->exclusiveGroup();
}

void ExpressionAction::setExclusiveGroup(bool exclusive)
{
    if (ActionHost* m = this->model())
        m->storeExpressionProperty(key(), ActionHost::ExpressionField::ExclusiveGroup, exclusive);
}

int ExpressionAction::fadeOut() const
{
    return m_expression ? static_cast<int>(m_expression->fadeOut().count()) : 0;
}

void ExpressionAction::setFadeIn(std::chrono::milliseconds fadeIn)
{
    if (ActionHost* m = this->model())
        m->storeExpressionProperty(key(), ActionHost::ExpressionField::FadeIn, fadeIn);
}

void ExpressionAction::setFadeOut(std::chrono::milliseconds fadeOut)
{
    if (ActionHost* m = this->model())
        m->storeExpressionProperty(key(), ActionHost::ExpressionField::FadeOut, fadeOut);
}

QString ExpressionAction::name() const
{
    ActionHost* m = this->model();
    return m ? m->expressionName(key()) : QString();
}

void ExpressionAction::setName(const QString& name)
{
    if (ActionHost* m = this->model())
        m->storeExpressionProperty(key(), ActionHost::ExpressionField::Name, name);
}

QString ExpressionAction::path() const
{
    return m_expression ? m_expression->path() : QString();
}

MotionAction::MotionAction(Framework::Motion* motion, ActionHost* model)
    : ModelHotkeyAction(Family::Motion, motion->name(), model)
    , m_motion(motion)
{
    connect(this, &Action::triggered, this, [this] {
        if (isHotkeyToggle())
            start();
    });
    connect(this, &HotkeyAction::activated, this, [this] {
        if (!isHotkeyToggle())
            start();
    });
    connect(this, &HotkeyAction::deactivated, this, [this] {
        if (!isHotkeyToggle())
            stop();
    });
}

MotionAction::~MotionAction() = default;

Framework::Motion* MotionAction::motion() const
{
    return m_motion;
}

int MotionAction::index() const
{
    return m_motion ? m_motion->index() : -1;
}

QString MotionAction::eventName() const
{
    return m_motion ? m_motion->eventName() : QString();
}

bool MotionAction::isPlaying() const
{
    return m_motion && m_motion->playing();
}

void MotionAction::start()
{
    ActionHost* m = this->model();
    const int i = index();
    if (m && i >= 0)
        m->startMotion(i);
}

void MotionAction::stop()
{
    ActionHost* m = this->model();
    const int i = index();
    if (m && i >= 0)
        m->stopMotion(i);
}

void MotionAction::setEvent(const QString& event)
{
    if (ActionHost* m = this->model())
        m->storeMotionProperty(key(), ActionHost::MotionField::Event, event);
}

void MotionAction::setFadeIn(std::chrono::milliseconds fadeIn)
{
    if (ActionHost* m = this->model())
        m->storeMotionProperty(key(), ActionHost::MotionField::FadeIn, fadeIn);
}

void MotionAction::setFadeOut(std::chrono::milliseconds fadeOut)
{
    if (ActionHost* m = this->model())
        m->storeMotionProperty(key(), ActionHost::MotionField::FadeOut, fadeOut);
}

QString MotionAction::name() const
{
    ActionHost* m = this->model();
    return m ? m->motionName(key()) : QString();
}

void MotionAction::setName(const QString& name)
{
    if (ActionHost* m = this->model())
        m->storeMotionProperty(key(), ActionHost::MotionField::Name, name);
}

void MotionAction::setOverridingPhysics(bool overriding)
{
    if (ActionHost* m = this->model())
        m->storeMotionProperty(key(), ActionHost::MotionField::OverridingPhysics, overriding);
}

QString MotionAction::path() const
{
    return m_motion ? m_motion->path() : QString();
}

ClearExpressionAction::ClearExpressionAction(ActionHost* model)
    : ModelHotkeyAction(Family::Expression, QStringLiteral("Clear"), model)
{
    connect(this, &Action::triggered, this, &ClearExpressionAction::clear);
    connect(this, &HotkeyAction::activated, this, &ClearExpressionAction::clear);
}

ClearExpressionAction::~ClearExpressionAction() = default;

void ClearExpressionAction::clear()
{
    ActionHost* m = this->model();
    if (!m)
        return;
    for (ExpressionAction* action : m->expressionActions()) {
        if (action->isActive())
            action->setActive(false);
    }
    m->clearExpressions();
}

ClearMotionAction::ClearMotionAction(ActionHost* model)
    : ModelHotkeyAction(Family::Motion, QStringLiteral("Clear"), model)
{
    auto stop = [this] {
        if (ActionHost* m = this->model())
            m->stopMotions();
    };
    connect(this, &Action::triggered, this, stop);
    connect(this, &HotkeyAction::activated, this, stop);
}

ClearMotionAction::~ClearMotionAction() = default;

StopMotionAction::StopMotionAction(ActionHost* model)
    : ModelHotkeyAction(Family::Motion, QStringLiteral("Stop"), model)
{
    auto stop = [this] {
        if (ActionHost* m = this->model())
            m->stopMotions();
    };
    connect(this, &Action::triggered, this, stop);
    connect(this, &HotkeyAction::activated, this, stop);
}

StopMotionAction::~StopMotionAction() = default;

} // namespace Vexalo::Orvena::Viza
