// Motion and expression properties of a live model, kept as entries of its live settings.
#include <stdexcept>

#include "core/model/Model.h"
#include "framework/vizasettings/VizaSettings.h"

namespace Vexalo::Orvena::Viza {

namespace {
constexpr QKeyCombination noHotkey = QKeyCombination::fromCombined(Qt::Key_unknown);

// An entry whose hotkey text is empty parses to no key at all; both mean no hotkey.
QKeyCombination hotkeyOrNone(QKeyCombination combination)
{
    return combination.key() == Qt::Key(0) ? noHotkey : combination;
}

template<typename T>
const T& valueAs(const Model::PropertyValue& value, const char* what)
{
    if (const T* v = std::get_if<T>(&value))
        return *v;
    throw std::logic_error(what);
}
} // namespace

QString Model::expressionName(const QString& key) const
{
    Framework::VizaSettings* s = vizaSettings();
    return s->hasExpressionProperty(key) ? s->expressionName(key) : QString();
}

std::optional<std::chrono::milliseconds> Model::expressionFadeIn(const QString& key) const
{
    Framework::VizaSettings* s = vizaSettings();
    return s->hasExpressionProperty(key) ? s->expressionFadeIn(key) : std::nullopt;
}

std::optional<std::chrono::milliseconds> Model::expressionFadeOut(const QString& key) const
{
    Framework::VizaSettings* s = vizaSettings();
    return s->hasExpressionProperty(key) ? s->expressionFadeOut(key) : std::nullopt;
}

QKeyCombination Model::expressionHotkey(const QString& key) const
{
    Framework::VizaSettings* s = vizaSettings();
    return s->hasExpressionProperty(key) ? hotkeyOrNone(s->expressionHotkey(key)) : noHotkey;
}

bool Model::expressionHotkeyBackground(const QString& key) const
{
    Framework::VizaSettings* s = vizaSettings();
    return s->hasExpressionProperty(key) ? s->expressionHotkeyBackground(key) : true;
}

bool Model::expressionHotkeyToggle(const QString& key) const
{
    Framework::VizaSettings* s = vizaSettings();
    return s->hasExpressionProperty(key) ? s->expressionHotkeyToggle(key) : true;
}

bool Model::expressionIsExclusiveGroup(const QString& key) const
{
    Framework::VizaSettings* s = vizaSettings();
    return s->hasExpressionProperty(key) ? s->expressionIsExclusiveGroup(key) : false;
}

QString Model::motionName(const QString& key) const
{
    Framework::VizaSettings* s = vizaSettings();
    return s->hasMotionProperty(key) ? s->motionName(key) : QString();
}

QString Model::motionEvent(const QString& key) const
{
    Framework::VizaSettings* s = vizaSettings();
    return s->hasMotionProperty(key) ? s->motionEvent(key) : QString();
}

std::optional<std::chrono::milliseconds> Model::motionFadeIn(const QString& key) const
{
    Framework::VizaSettings* s = vizaSettings();
    return s->hasMotionProperty(key) ? s->motionFadeIn(key) : std::nullopt;
}

std::optional<std::chrono::milliseconds> Model::motionFadeOut(const QString& key) const
{
    Framework::VizaSettings* s = vizaSettings();
    return s->hasMotionProperty(key) ? s->motionFadeOut(key) : std::nullopt;
}

QKeyCombination Model::motionHotkey(const QString& key) const
{
    Framework::VizaSettings* s = vizaSettings();
    return s->hasMotionProperty(key) ? hotkeyOrNone(s->motionHotkey(key)) : noHotkey;
}

bool Model::motionHotkeyBackground(const QString& key) const
{
    Framework::VizaSettings* s = vizaSettings();
    return s->hasMotionProperty(key) ? s->motionHotkeyBackground(key) : true;
}

bool Model::motionHotkeyToggle(const QString& key) const
{
    Framework::VizaSettings* s = vizaSettings();
    return s->hasMotionProperty(key) ? s->motionHotkeyToggle(key) : true;
}

bool Model::motionOverridingPhysics(const QString& key) const
{
    Framework::VizaSettings* s = vizaSettings();
    return s->hasMotionProperty(key) ? s->motionOverridingPhysics(key) : false;
}

void Model::storeExpressionProperty(const QString& key, ExpressionField field, const PropertyValue& value)
{
    using std::chrono::milliseconds;
    constexpr const char* wrong = "Invalid expression property value!! (Model::storeExpressionProperty)";
    Framework::VizaSettings* s = vizaSettings();
    if (!s->hasExpressionProperty(key))
        s->addExpressionProperty(key);
    switch (field) {
    case ExpressionField::FadeIn:
        s->setExpressionFadeIn(key, valueAs<milliseconds>(value, wrong));
        break;
    case ExpressionField::FadeOut:
        s->setExpressionFadeOut(key, valueAs<milliseconds>(value, wrong));
        break;
    case ExpressionField::Hotkey:
        s->setExpressionHotkey(key, valueAs<QKeyCombination>(value, wrong));
        break;
    case ExpressionField::Background:
        s->setExpressionHotkeyBackground(key, valueAs<bool>(value, wrong));
        break;
    case ExpressionField::Toggle:
        s->setExpressionHotkeyToggle(key, valueAs<bool>(value, wrong));
        break;
    case ExpressionField::ExclusiveGroup:
        s->setExpressionIsExclusiveGroup(key, valueAs<bool>(value, wrong));
        break;
    case ExpressionField::Name:
        s->setExpressionName(key, valueAs<QString>(value, wrong));
        break;
    }
}

void Model::storeMotionProperty(const QString& key, MotionField field, const PropertyValue& value)
{
    using std::chrono::milliseconds;
    constexpr const char* wrong = "Invalid motion property value!! (Model::storeMotionProperty)";
    Framework::VizaSettings* s = vizaSettings();
    if (!s->hasMotionProperty(key))
        s->addMotionProperty(key);
    switch (field) {
    case MotionField::Event:
        s->setMotionEvent(key, valueAs<QString>(value, wrong));
        break;
    case MotionField::FadeIn:
        s->setMotionFadeIn(key, valueAs<milliseconds>(value, wrong));
        break;
    case MotionField::FadeOut:
        s->setMotionFadeOut(key, valueAs<milliseconds>(value, wrong));
        break;
    case MotionField::Hotkey:
        s->setMotionHotkey(key, valueAs<QKeyCombination>(value, wrong));
        break;
    case MotionField::Background:
        s->setMotionHotkeyBackground(key, valueAs<bool>(value, wrong));
        break;
    case MotionField::Toggle:
        s->setMotionHotkeyToggle(key, valueAs<bool>(value, wrong));
        break;
    case MotionField::Name:
        s->setMotionName(key, valueAs<QString>(value, wrong));
        break;
    case MotionField::OverridingPhysics:
        s->setMotionOverridingPhysics(key, valueAs<bool>(value, wrong));
        break;
    }
}

} // namespace Vexalo::Orvena::Viza
