#include "actions/ModelActions.h"

#include <cmath>
#include <exception>

#include <QDebug>

#include "framework/model/Expression.h"
#include "framework/model/Model.h"
#include "framework/model/Motion.h"
#include "framework/vizasettings/VizaSettings.h"

namespace Vexalo::Orvena::Viza {

namespace {

const QString idleEvent = QStringLiteral("Idle");

// Whole milliseconds of a time in seconds read from a file, which may hold any number: the
// conversion saturates instead of overflowing, and NaN reads as 0. The seconds are a float, so
// 120 ms stored comes back as 119.99999...; the microseconds are rounded before the cut, so a
// time typed in milliseconds reads as typed.
std::chrono::milliseconds wholeMilliseconds(float seconds)
{
    const double ms = std::round(static_cast<double>(seconds) * 1'000'000.0) / 1000.0;
    if (std::isnan(ms))
        return std::chrono::milliseconds(0);
    constexpr double limit = 9.0e15;
    if (ms >= limit)
        return std::chrono::milliseconds(static_cast<long long>(limit));
    if (ms <= -limit)
        return std::chrono::milliseconds(static_cast<long long>(-limit));
    return std::chrono::milliseconds(static_cast<long long>(ms));
}

// The clear and stop commands walk the model's motion actions in their order and stop each
// playing motion that is not an idle one. The idle motions go on: the model plays them by
// itself while nothing else plays, so stopping them would only restart one at random. Each
// motion is stopped on its own queue, since a stop through the model stops every motion.
void stopPlayingMotions(QObject* model)
{
    if (!model)
        return;
    QList<QPointer<MotionAction>> actions;
    for (MotionAction* action : model->findChildren<MotionAction*>())
        actions.append(action);
    for (const QPointer<MotionAction>& action : std::as_const(actions)) {
        if (!action || !action->isPlaying() || action->eventName() == idleEvent)
            continue;
        Framework::Motion* motion = action->motion();
        try {
            motion->stop();
        } catch (const std::exception& e) {
            qWarning().noquote() << "[MotionAction::stop]" << e.what() << motion->path();
        }
    }
}

} // namespace

ModelHotkeyAction::ModelHotkeyAction(Family family, const QString& key, ActionHost* model, bool withToggle)
    : HotkeyAction(model->actionHotkeysManager(), model->actionHostObject(), true)
    , m_host(model)
    , m_model(model->actionHostObject())
    , m_family(family)
    , m_key(key)
{
    const bool motion = family == Family::Motion;
    // Reads first: nothing below is connected yet, so construction stores nothing.
    trigger()->setKeyCombination(motion ? model->motionHotkey(key) : model->expressionHotkey(key));
    trigger()->setBackgroundEnabled(motion ? model->motionHotkeyBackground(key)
                                           : model->expressionHotkeyBackground(key));
    if (withToggle)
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

    Framework::VizaSettings* live = liveSettings();
    if (!live)
        return;
    auto hotkeyChanged = [this](const QString& k, QKeyCombination combination) {
        if (k == m_key)
            trigger()->setKeyCombination(combination);
    };
    auto backgroundChanged = [this](const QString& k, bool on) {
        if (k == m_key)
            trigger()->setBackgroundEnabled(on);
    };
    auto toggleChanged = [this](const QString& k, bool on) {
        if (k == m_key)
            setHotkeyToggle(on);
    };
    if (motion) {
        connect(live, &Framework::VizaSettings::motionHotkeyChanged, this, hotkeyChanged);
        connect(live, &Framework::VizaSettings::motionHotkeyBackgroundChanged, this, backgroundChanged);
        if (withToggle)
            connect(live, &Framework::VizaSettings::motionHotkeyToggleChanged, this, toggleChanged);
    } else {
        connect(live, &Framework::VizaSettings::expressionHotkeyChanged, this, hotkeyChanged);
        connect(live, &Framework::VizaSettings::expressionHotkeyBackgroundChanged, this, backgroundChanged);
        if (withToggle)
            connect(live, &Framework::VizaSettings::expressionHotkeyToggleChanged, this, toggleChanged);
    }
}

ModelHotkeyAction::~ModelHotkeyAction() = default;

ActionHost* ModelHotkeyAction::model() const
{
    return m_model ? m_host : nullptr;
}

Framework::VizaSettings* ModelHotkeyAction::liveSettings() const
{
    ActionHost* m = model();
    if (!m)
        return nullptr;
    try {
        return m->vizaSettings();
    } catch (const std::exception&) {
        return nullptr;
    }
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

// --- Expressions -------------------------------------------------------------------------------

ExpressionAction::ExpressionAction(Framework::Expression* expression, ActionHost* model)
    : ModelHotkeyAction(Family::Expression, expression->name(), model, true)
    , m_expression(expression)
{
    if (Framework::VizaSettings* live = liveSettings()) {
        connect(live, &Framework::VizaSettings::expressionNameChanged, this, [this](const QString& k, const QString& name) {
            if (k == key())
                emit nameChanged(name);
        });
    }
    connect(expression, &Framework::Expression::playingChanged, this, &ExpressionAction::activeChanged);
    connect(expression, &Framework::Expression::fadeInChanged, this, &ExpressionAction::fadeInChanged);
    connect(expression, &Framework::Expression::fadeOutChanged, this, &ExpressionAction::fadeOutChanged);
    connect(expression, &Framework::Expression::exclusiveGroupChanged, this, &ExpressionAction::exclusiveGroupChanged);
    connect(this, &Action::triggered, this, [this] {
        if (hotkeyToggle())
            setActive(!isActive());
    });
    connect(this, &HotkeyAction::activated, this, [this] {
        if (!hotkeyToggle())
            setActive(true);
    });
    connect(this, &HotkeyAction::deactivated, this, [this] {
        if (!hotkeyToggle())
            setActive(false);
    });
}

ExpressionAction::~ExpressionAction() = default;

Framework::Expression* ExpressionAction::expression() const
{
    return m_expression;
}

bool ExpressionAction::setActive(bool active)
{
    Framework::Expression* expression = m_expression;
    if (!expression)
        return false;
    if (!active)
        return expression->stop();
    ActionHost* model = this->model();
    if (model && model->startExclusiveExpression(this))
        return true;
    return expression->start();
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
    if (ActionHost* m = this->model())
        m->storeExpressionProperty(key(), ActionHost::ExpressionField::ExclusiveGroup, exclusive);
}

int ExpressionAction::index() const
{
    return m_expression ? m_expression->index() : -1;
}

int ExpressionAction::modelJsonIndex() const
{
    return m_expression ? m_expression->originIndex() : -1;
}

QString ExpressionAction::path() const
{
    return m_expression ? m_expression->path() : QString();
}

QString ExpressionAction::fileName() const
{
    return m_expression ? m_expression->fileName() : QString();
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

std::chrono::milliseconds ExpressionAction::fadeIn() const
{
    return m_expression ? wholeMilliseconds(m_expression->fadeInSeconds()) : std::chrono::milliseconds(0);
}

std::chrono::milliseconds ExpressionAction::fadeOut() const
{
    return m_expression ? wholeMilliseconds(m_expression->fadeOutSeconds()) : std::chrono::milliseconds(0);
}

std::optional<std::chrono::milliseconds> ExpressionAction::storedFadeIn() const
{
    ActionHost* m = this->model();
    return m ? m->expressionFadeIn(key()) : std::nullopt;
}

std::optional<std::chrono::milliseconds> ExpressionAction::storedFadeOut() const
{
    ActionHost* m = this->model();
    return m ? m->expressionFadeOut(key()) : std::nullopt;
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

// --- Motions -----------------------------------------------------------------------------------

MotionAction::MotionAction(Framework::Motion* motion, ActionHost* model)
    : ModelHotkeyAction(Family::Motion, motion->name(), model, true)
    , m_motion(motion)
{
    if (Framework::VizaSettings* live = liveSettings()) {
        connect(live, &Framework::VizaSettings::motionNameChanged, this, [this](const QString& k, const QString& name) {
            if (k == key())
                emit nameChanged(name);
        });
    }
    connect(motion, &Framework::Motion::fadeInChanged, this, &MotionAction::fadeInChanged);
    connect(motion, &Framework::Motion::fadeOutChanged, this, &MotionAction::fadeOutChanged);
    connect(motion, &Framework::Motion::groupChanged, this, [this] { emit eventNameChanged(eventName()); });
    connect(motion, &Framework::Motion::started, this, &MotionAction::started);
    connect(motion, &Framework::Motion::stopped, this, &MotionAction::stopped);
    connect(motion, &Framework::Motion::loopCountChanged, this, &MotionAction::loopCountChanged);
    connect(motion, &Framework::Motion::overridingPhysicsChanged, this, &MotionAction::overridingPhysicsChanged);
    connect(this, &Action::triggered, this, [this] {
        if (hotkeyToggle())
            start();
    });
    connect(this, &HotkeyAction::activated, this, [this] {
        if (!hotkeyToggle())
            start();
    });
    connect(this, &HotkeyAction::deactivated, this, [this] {
        if (!hotkeyToggle())
            stop();
    });
}

MotionAction::~MotionAction() = default;

Framework::Motion* MotionAction::motion() const
{
    return m_motion;
}

bool MotionAction::start()
{
    ActionHost* m = this->model();
    if (!m)
        return false;
    try {
        return m->startMotion(index());
    } catch (const std::exception& e) {
        qWarning().noquote() << "[MotionAction::start]" << e.what() << key();
        return false;
    }
}

bool MotionAction::stop()
{
    ActionHost* m = this->model();
    if (!m)
        return false;
    try {
        return m->stopMotion(index());
    } catch (const std::exception& e) {
        qWarning().noquote() << "[MotionAction::stop]" << e.what() << key();
        return false;
    }
}

bool MotionAction::isPlaying() const
{
    return m_motion && m_motion->playing();
}

int MotionAction::index() const
{
    return m_motion ? m_motion->index() : -1;
}

int MotionAction::modelJsonIndex() const
{
    return m_motion ? m_motion->originIndex() : -1;
}

QString MotionAction::path() const
{
    return m_motion ? m_motion->path() : QString();
}

QString MotionAction::fileName() const
{
    return m_motion ? m_motion->fileName() : QString();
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

std::chrono::milliseconds MotionAction::fadeIn() const
{
    return m_motion ? m_motion->fadeIn().value_or(std::chrono::milliseconds(0)) : std::chrono::milliseconds(0);
}

std::chrono::milliseconds MotionAction::fadeOut() const
{
    return m_motion ? m_motion->fadeOut().value_or(std::chrono::milliseconds(0)) : std::chrono::milliseconds(0);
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

std::chrono::milliseconds MotionAction::duration() const
{
    return m_motion ? wholeMilliseconds(m_motion->durationSeconds(false)) : std::chrono::milliseconds(0);
}

int MotionAction::loopCount() const
{
    return m_motion ? m_motion->loopCount() : -1;
}

bool MotionAction::overridingPhysics() const
{
    return m_motion && m_motion->overridingPhysics();
}

void MotionAction::setOverridingPhysics(bool overriding)
{
    if (ActionHost* m = this->model())
        m->storeMotionProperty(key(), ActionHost::MotionField::OverridingPhysics, overriding);
}

QString MotionAction::eventName() const
{
    return m_motion ? m_motion->eventName() : QString();
}

void MotionAction::setEventName(const QString& eventName)
{
    if (ActionHost* m = this->model())
        m->storeMotionProperty(key(), ActionHost::MotionField::Event, eventName);
}

int MotionAction::mode() const
{
    const QString event = eventName();
    if (event.isEmpty() || event == QLatin1String("Normal"))
        return 0;
    if (event == idleEvent)
        return 1;
    if (event == QLatin1String("Loop"))
        return 2;
    return 3;
}

void MotionAction::setMode(int mode)
{
    switch (mode) {
    case 0:
        setEventName(QStringLiteral("Normal"));
        break;
    case 1:
        setEventName(idleEvent);
        break;
    case 2:
        setEventName(QStringLiteral("Loop"));
        break;
    default:
        qWarning() << "Invalid motion mode!!" << mode;
        break;
    }
}

// --- Clear and stop ----------------------------------------------------------------------------

ClearExpressionAction::ClearExpressionAction(ActionHost* model)
    : ModelHotkeyAction(Family::Expression, QStringLiteral("Clear"), model, false)
{
    connect(this, &Action::triggered, this, &ClearExpressionAction::clear);
}

ClearExpressionAction::~ClearExpressionAction() = default;

void ClearExpressionAction::clear()
{
    ActionHost* m = this->model();
    if (!m)
        return;
    QList<QPointer<ExpressionAction>> actions;
    for (ExpressionAction* action : m->expressionActions())
        actions.append(action);
    for (const QPointer<ExpressionAction>& action : std::as_const(actions)) {
        if (action && action->isActive())
            action->setActive(false);
    }
    m->clearExpressions();
}

ClearMotionAction::ClearMotionAction(ActionHost* model)
    : ModelHotkeyAction(Family::Motion, QStringLiteral("Clear"), model, false)
{
    connect(this, &Action::triggered, this, &ClearMotionAction::clear);
}

ClearMotionAction::~ClearMotionAction() = default;

void ClearMotionAction::clear()
{
    ActionHost* m = this->model();
    if (!m)
        return;
    QObject* object = m->actionHostObject();
    stopPlayingMotions(object);
    if (auto* framework = qobject_cast<Framework::Model*>(object)) {
        framework->resetParameters();
        framework->resetPose();
    }
}

StopMotionAction::StopMotionAction(ActionHost* model)
    : ModelHotkeyAction(Family::Motion, QStringLiteral("Stop"), model, false)
{
    connect(this, &Action::triggered, this, &StopMotionAction::stop);
}

StopMotionAction::~StopMotionAction() = default;

void StopMotionAction::stop()
{
    if (ActionHost* m = this->model())
        stopPlayingMotions(m->actionHostObject());
}

} // namespace Vexalo::Orvena::Viza
