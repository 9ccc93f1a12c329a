#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <variant>

#include <QKeyCombination>
#include <QList>
#include <QString>

class QObject;

namespace Vexalo::Orvena::Framework {
class SourceParameters;
class VizaSettings;
} // namespace Vexalo::Orvena::Framework

namespace Vexalo::Orvena::Viza {

class ExpressionAction;
class HotkeysManager;

// What a model's actions ask of the live model they belong to. The actions lie below the live
// core, so the model is reached through this; `Viza::Model` implements it.
class ActionHost
{
public:
    enum class ExpressionField
    {
        FadeIn,
        FadeOut,
        Hotkey,
        Background,
        Toggle,
        ExclusiveGroup,
        Name,
    };
    enum class MotionField
    {
        Event,
        FadeIn,
        FadeOut,
        Hotkey,
        Background,
        Toggle,
        Name,
        OverridingPhysics,
    };
    using PropertyValue = std::variant<std::chrono::milliseconds, QKeyCombination, bool, QString>;

    // The model itself: the actions' parent, and what their guarded pointer to it follows.
    virtual QObject* actionHostObject() = 0;
    // The hotkeys manager of the model's core; null without one.
    virtual HotkeysManager* actionHotkeysManager() const = 0;
    virtual Framework::VizaSettings* vizaSettings() const = 0;

    // The stored properties by key, with their defaults where nothing is stored.
    virtual QString expressionName(const QString& key) const = 0;
    virtual QKeyCombination expressionHotkey(const QString& key) const = 0;
    virtual bool expressionHotkeyBackground(const QString& key) const = 0;
    virtual bool expressionHotkeyToggle(const QString& key) const = 0;
    // None when nothing is stored.
    virtual std::optional<std::chrono::milliseconds> expressionFadeIn(const QString& key) const = 0;
    virtual std::optional<std::chrono::milliseconds> expressionFadeOut(const QString& key) const = 0;
    virtual QString motionName(const QString& key) const = 0;
    virtual QKeyCombination motionHotkey(const QString& key) const = 0;
    virtual bool motionHotkeyBackground(const QString& key) const = 0;
    virtual bool motionHotkeyToggle(const QString& key) const = 0;
    // Stores one field; a value of the wrong kind for the field throws std::logic_error.
    virtual void storeExpressionProperty(const QString& key, ExpressionField field, const PropertyValue& value) = 0;
    virtual void storeMotionProperty(const QString& key, MotionField field, const PropertyValue& value) = 0;

    virtual QList<ExpressionAction*> expressionActions() const = 0;
    // True when the model's exclusive group took the request to start the expression.
    virtual bool startExclusiveExpression(ExpressionAction* action) = 0;
    virtual bool clearExpressions() = 0;
    virtual bool startMotion(int index) = 0;
    virtual bool stopMotion(int index) = 0;
    virtual bool stopMotions() = 0;
    // Calls the receiver with the model's merged tracking values whenever they change, for as
    // long as the context lives.
    virtual void connectSourceValues(QObject* context,
                                     std::function<void(const Framework::SourceParameters&)> receiver) = 0;

protected:
    ~ActionHost() = default;
};

} // namespace Vexalo::Orvena::Viza
