#include "actions/ModelActions.h"

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "framework/model/Expression.h"
#include "framework/model/Motion.h"
#include "framework/vizasettings/VizaSettings.h"

namespace Vexalo::Orvena::Viza {

namespace {
HotkeysManager* hotkeysOf(Model* model)
{
    VizaCore* core = model ? model->vizaCore() : nullptr;
    return core ? core->hotkeysManager() : nullptr;
}
} // namespace

ModelHotkeyAction::ModelHotkeyAction(Family family, const QString& key, Model* model)
    : HotkeyAction(hotkeysOf(model), model)
    , m_model(model)
    , m_family(family)
    , m_key(key)
{
    const bool motion = family == Family::Motion;
    trigger()->setKeyCombination((motion ? model->motionHotkey(key) : model->expressionHotkey(key)).toCombined());
    trigger()->setBackgroundEnabled(motion ? model->motionHotkeyBackground(key) : model->expressionHotkeyBackground(key));
    m_toggle = motion ? model->motionHotkeyToggle(key) : model->expressionHotkeyToggle(key);

    connect(trigger(), &HotkeyTrigger::keyCombinationChanged, this, [this](int combination) {
        if (Model* m = m_model) {
            const auto value = QKeyCombination::fromCombined(combination);
            if (m_family == Family::Motion)
                m->storeMotionProperty(m_key, Model::MotionField::Hotkey, value);
            else
                m->storeExpressionProperty(m_key, Model::ExpressionField::Hotkey, value);
        }
    });
    connect(trigger(), &HotkeyTrigger::backgroundEnabledChanged, this, [this](bool on) {
        if (Model* m = m_model) {
            if (m_family == Family::Motion)
                m->storeMotionProperty(m_key, Model::MotionField::Background, on);
            else
                m->storeExpressionProperty(m_key, Model::ExpressionField::Background, on);
        }
    });

    Framework::VizaSettings* live = model->vizaSettings();
    auto hotkeyChanged = [this](const QString& k, QKeyCombination combination) {
        if (k == m_key)
            trigger()->setKeyCombination(combination.toCombined());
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

Model* ModelHotkeyAction::model() const
{
    return m_model;
}

void ModelHotkeyAction::setHotkeyToggle(bool toggle)
{
    if (toggle == m_toggle)
        return;
    m_toggle = toggle;
    if (Model* m = m_model) {
        if (m_family == Family::Motion)
            m->storeMotionProperty(m_key, Model::MotionField::Toggle, toggle);
        else
            m->storeExpressionProperty(m_key, Model::ExpressionField::Toggle, toggle);
    }
    emit hotkeyToggleChanged(toggle);
}

ExpressionAction::ExpressionAction(Framework::Expression* expression, Model* model)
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
        Model* model = m_model;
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

bool ExpressionAction::isExclusiveGroup() const
{
    return m_expression && m_expression->exclusiveGroup();
}

void ExpressionAction::setExclusiveGroup(bool exclusive)
{
    if (Model* m = m_model)
        m->storeExpressionProperty(key(), Model::ExpressionField::ExclusiveGroup, exclusive);
}

int ExpressionAction::fadeOut() const
{
    return m_expression ? static_cast<int>(m_expression->fadeOut().count()) : 0;
}

void ExpressionAction::setFadeIn(std::chrono::milliseconds fadeIn)
{
    if (Model* m = m_model)
        m->storeExpressionProperty(key(), Model::ExpressionField::FadeIn, fadeIn);
}

void ExpressionAction::setFadeOut(std::chrono::milliseconds fadeOut)
{
    if (Model* m = m_model)
        m->storeExpressionProperty(key(), Model::ExpressionField::FadeOut, fadeOut);
}

QString ExpressionAction::name() const
{
    Model* m = m_model;
    return m ? m->expressionName(key()) : QString();
}

void ExpressionAction::setName(const QString& name)
{
    if (Model* m = m_model)
        m->storeExpressionProperty(key(), Model::ExpressionField::Name, name);
}

QString ExpressionAction::path() const
{
    return m_expression ? m_expression->path() : QString();
}

MotionAction::MotionAction(Framework::Motion* motion, Model* model)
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

void MotionAction::start()
{
    Model* m = m_model;
    const int i = index();
    if (m && i >= 0)
        m->startMotion(i);
}

void MotionAction::stop()
{
    Model* m = m_model;
    const int i = index();
    if (m && i >= 0)
        m->stopMotion(i);
}

void MotionAction::setEvent(const QString& event)
{
    if (Model* m = m_model)
        m->storeMotionProperty(key(), Model::MotionField::Event, event);
}

void MotionAction::setFadeIn(std::chrono::milliseconds fadeIn)
{
    if (Model* m = m_model)
        m->storeMotionProperty(key(), Model::MotionField::FadeIn, fadeIn);
}

void MotionAction::setFadeOut(std::chrono::milliseconds fadeOut)
{
    if (Model* m = m_model)
        m->storeMotionProperty(key(), Model::MotionField::FadeOut, fadeOut);
}

QString MotionAction::name() const
{
    Model* m = m_model;
    return m ? m->motionName(key()) : QString();
}

void MotionAction::setName(const QString& name)
{
    if (Model* m = m_model)
        m->storeMotionProperty(key(), Model::MotionField::Name, name);
}

void MotionAction::setOverridingPhysics(bool overriding)
{
    if (Model* m = m_model)
        m->storeMotionProperty(key(), Model::MotionField::OverridingPhysics, overriding);
}

QString MotionAction::path() const
{
    return m_motion ? m_motion->path() : QString();
}

ClearExpressionAction::ClearExpressionAction(Model* model)
    : ModelHotkeyAction(Family::Expression, QStringLiteral("Clear"), model)
{
    connect(this, &Action::triggered, this, &ClearExpressionAction::clear);
    connect(this, &HotkeyAction::activated, this, &ClearExpressionAction::clear);
}

ClearExpressionAction::~ClearExpressionAction() = default;

void ClearExpressionAction::clear()
{
    Model* m = m_model;
    if (!m)
        return;
    for (ExpressionAction* action : m->expressionActions()) {
        if (action->isActive())
            action->setActive(false);
    }
    m->clearExpressions();
}

ClearMotionAction::ClearMotionAction(Model* model)
    : ModelHotkeyAction(Family::Motion, QStringLiteral("Clear"), model)
{
    auto stop = [this] {
        if (Model* m = m_model)
            m->stopMotions();
    };
    connect(this, &Action::triggered, this, stop);
    connect(this, &HotkeyAction::activated, this, stop);
}

ClearMotionAction::~ClearMotionAction() = default;

StopMotionAction::StopMotionAction(Model* model)
    : ModelHotkeyAction(Family::Motion, QStringLiteral("Stop"), model)
{
    auto stop = [this] {
        if (Model* m = m_model)
            m->stopMotions();
    };
    connect(this, &Action::triggered, this, stop);
    connect(this, &HotkeyAction::activated, this, stop);
}

StopMotionAction::~StopMotionAction() = default;

} // namespace Vexalo::Orvena::Viza
