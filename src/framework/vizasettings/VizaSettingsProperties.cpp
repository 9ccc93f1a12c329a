#include <stdexcept>

#include "framework/util/HotkeyText.h"
#include "framework/vizasettings/VizaSettings.h"
#include "framework/vizasettings/VizaSettingsImpl.h"

namespace Vexalo::Orvena::Framework {

namespace {

template <typename T>
T* find(QList<T>& list, const QString& fileKey)
{
    for (T& property : list)
        if (property.fileKey == fileKey)
            return &property;
    return nullptr;
}

template <typename T>
const T* find(const QList<T>& list, const QString& fileKey)
{
    for (const T& property : list)
        if (property.fileKey == fileKey)
            return &property;
    return nullptr;
}

template <typename T>
T& require(T* property, const char* message)
{
    if (!property)
        throw std::runtime_error(message);
    return *property;
}

} // namespace

namespace {

template <typename T>
const T* record(const std::optional<VizaSettingsDocument>& document, QList<T> VizaSettingsDocument::*list,
                const QString& fileKey)
{
    return document ? find((*document).*list, fileKey) : nullptr;
}

} // namespace

bool VizaSettings::hasMotionProperty(const QString& fileKey) const
{
    return d->document && d->document->hasMotionProperty(fileKey);
}

bool VizaSettings::hasExpressionProperty(const QString& fileKey) const
{
    return d->document && d->document->hasExpressionProperty(fileKey);
}

void VizaSettings::addMotionProperty(const QString& fileKey)
{
    if (hasMotionProperty(fileKey))
        throw std::runtime_error("Failed to add motion-property! Already exists!");
    d->ensureDocument().addMotionProperty(fileKey);
    emit motionPropertyAdded(fileKey);
    setEdited(true);
}

void VizaSettings::addExpressionProperty(const QString& fileKey)
{
    if (hasExpressionProperty(fileKey))
        throw std::runtime_error("Failed to add expression-property! Already exists!");
    d->ensureDocument().addExpressionProperty(fileKey);
    emit expressionPropertyAdded(fileKey);
    setEdited(true);
}

void VizaSettings::removeMotionProperty(const QString& fileKey)
{
    if (!hasMotionProperty(fileKey))
        throw std::runtime_error("Failed to remove motion-property! Not exists!");
    d->document->removeMotionProperty(fileKey);
    emit motionPropertyRemoved(fileKey);
    setEdited(true);
}

void VizaSettings::removeExpressionProperty(const QString& fileKey)
{
    if (!hasExpressionProperty(fileKey))
        throw std::runtime_error("Failed to remove expression-property! Not exists!");
    d->document->removeExpressionProperty(fileKey);
    emit expressionPropertyRemoved(fileKey);
    setEdited(true);
}

// ---- getters ----

QString VizaSettings::motionName(const QString& fileKey) const
{
    if (!d->document)
        return {};
    return require(record(d->document, &VizaSettingsDocument::motions, fileKey), "Failed to get motion name! Not exists!").name;
}

QKeyCombination VizaSettings::motionHotkey(const QString& fileKey) const
{
    return keyCombinationFromText(require(record(d->document, &VizaSettingsDocument::motions, fileKey), "Failed to get motion hotkey! Not exists!").hotkey.shortcut);
}

bool VizaSettings::motionHotkeyBackground(const QString& fileKey) const
{
    return require(record(d->document, &VizaSettingsDocument::motions, fileKey), "Failed to get motion hotkey background! Not exists!").hotkey.backgroundEnabled;
}

bool VizaSettings::motionHotkeyToggle(const QString& fileKey) const
{
    return require(record(d->document, &VizaSettingsDocument::motions, fileKey), "Failed to get motion hotkey toggle! Not exists!").hotkey.shortcutToggle;
}

std::optional<std::chrono::milliseconds> VizaSettings::motionFadeIn(const QString& fileKey) const
{
    const MotionProperty* property = record(d->document, &VizaSettingsDocument::motions, fileKey);
    return property ? property->fadeIn : std::nullopt;
}

std::optional<std::chrono::milliseconds> VizaSettings::motionFadeOut(const QString& fileKey) const
{
    const MotionProperty* property = record(d->document, &VizaSettingsDocument::motions, fileKey);
    return property ? property->fadeOut : std::nullopt;
}

QString VizaSettings::motionEvent(const QString& fileKey) const
{
    const MotionProperty* property = record(d->document, &VizaSettingsDocument::motions, fileKey);
    return property ? property->event : QString();
}

bool VizaSettings::motionOverridingPhysics(const QString& fileKey) const
{
    const MotionProperty* property = record(d->document, &VizaSettingsDocument::motions, fileKey);
    return property && property->overridingPhysics;
}

QString VizaSettings::expressionName(const QString& fileKey) const
{
    if (!d->document)
        return {};
    return require(record(d->document, &VizaSettingsDocument::expressions, fileKey), "Failed to get expression name! Not exists!").name;
}

QKeyCombination VizaSettings::expressionHotkey(const QString& fileKey) const
{
    return keyCombinationFromText(
        require(record(d->document, &VizaSettingsDocument::expressions, fileKey), "Failed to get expression hotkey! Not exists!").hotkey.shortcut);
}

bool VizaSettings::expressionHotkeyBackground(const QString& fileKey) const
{
    return require(record(d->document, &VizaSettingsDocument::expressions, fileKey), "Failed to get expression hotkey background! Not exists!")
        .hotkey.backgroundEnabled;
}

bool VizaSettings::expressionHotkeyToggle(const QString& fileKey) const
{
    return require(record(d->document, &VizaSettingsDocument::expressions, fileKey), "Failed to get expression hotkey toggle! Not exists!").hotkey.shortcutToggle;
}

std::optional<std::chrono::milliseconds> VizaSettings::expressionFadeIn(const QString& fileKey) const
{
    const ExpressionProperty* property = record(d->document, &VizaSettingsDocument::expressions, fileKey);
    return property ? property->fadeIn : std::nullopt;
}

std::optional<std::chrono::milliseconds> VizaSettings::expressionFadeOut(const QString& fileKey) const
{
    const ExpressionProperty* property = record(d->document, &VizaSettingsDocument::expressions, fileKey);
    return property ? property->fadeOut : std::nullopt;
}

bool VizaSettings::expressionIsExclusiveGroup(const QString& fileKey) const
{
    const ExpressionProperty* property = record(d->document, &VizaSettingsDocument::expressions, fileKey);
    return property && property->isExclusiveGroup;
}

// ---- setters ----
// Motion setters emit their signal before they mark the document edited; expression setters
// mark it edited first.

namespace {

template <typename T>
T& writable(std::optional<VizaSettingsDocument>& document, QList<T> VizaSettingsDocument::*list,
            const QString& fileKey, const char* message)
{
    return require(document ? find((*document).*list, fileKey) : static_cast<T*>(nullptr), message);
}

// Stores a value that differs; a fade without a value yet is stored without comparing.
template <typename V>
bool changed(V& stored, const V& value)
{
    if (stored == value)
        return false;
    stored = value;
    return true;
}

bool changed(std::optional<std::chrono::milliseconds>& stored, std::chrono::milliseconds value)
{
    if (stored && *stored == value)
        return false;
    stored = value;
    return true;
}

} // namespace

void VizaSettings::setMotionName(const QString& fileKey, const QString& name)
{
    MotionProperty& p = writable(d->document, &VizaSettingsDocument::motions, fileKey, "Failed to set motion name! Not exists!");
    if (!changed(p.name, name))
        return;
    emit motionNameChanged(fileKey, name);
    setEdited(true);
}

void VizaSettings::setMotionHotkey(const QString& fileKey, QKeyCombination hotkey)
{
    MotionProperty& p =
        writable(d->document, &VizaSettingsDocument::motions, fileKey, "Failed to set motion hotkey! Not exists!");
    if (!changed(p.hotkey.shortcut, keyCombinationToText(hotkey)))
        return;
    emit motionHotkeyChanged(fileKey, hotkey);
    setEdited(true);
}

void VizaSettings::setMotionHotkeyBackground(const QString& fileKey, bool enabled)
{
    MotionProperty& p = writable(d->document, &VizaSettingsDocument::motions, fileKey,
                                 "Failed to set motion hotkey background! Not exists!");
    if (!changed(p.hotkey.backgroundEnabled, enabled))
        return;
    emit motionHotkeyBackgroundChanged(fileKey, enabled);
    setEdited(true);
}

void VizaSettings::setMotionHotkeyToggle(const QString& fileKey, bool toggle)
{
    MotionProperty& p = writable(d->document, &VizaSettingsDocument::motions, fileKey,
                                 "Failed to set motion hotkey toggle! Not exists!");
    if (!changed(p.hotkey.shortcutToggle, toggle))
        return;
    emit motionHotkeyToggleChanged(fileKey, toggle);
    setEdited(true);
}

void VizaSettings::setMotionFadeIn(const QString& fileKey, std::chrono::milliseconds fadeIn)
{
    MotionProperty& p =
        writable(d->document, &VizaSettingsDocument::motions, fileKey, "Failed to set motion fade-in! Not exists!");
    if (!changed(p.fadeIn, fadeIn))
        return;
    emit motionFadeInChanged(fileKey, fadeIn);
    setEdited(true);
}

void VizaSettings::setMotionFadeOut(const QString& fileKey, std::chrono::milliseconds fadeOut)
{
    MotionProperty& p =
        writable(d->document, &VizaSettingsDocument::motions, fileKey, "Failed to set motion fade-out! Not exists!");
    if (!changed(p.fadeOut, fadeOut))
        return;
    emit motionFadeOutChanged(fileKey, fadeOut);
    setEdited(true);
}

void VizaSettings::setMotionEvent(const QString& fileKey, const QString& event)
{
    MotionProperty& p =
        writable(d->document, &VizaSettingsDocument::motions, fileKey, "Failed to set motion event! Not exists!");
    if (!changed(p.event, event))
        return;
    emit motionEventChanged(fileKey, event);
    setEdited(true);
}

void VizaSettings::setMotionOverridingPhysics(const QString& fileKey, bool overriding)
{
    MotionProperty& p = writable(d->document, &VizaSettingsDocument::motions, fileKey,
                                 "Failed to set motion overriding physics! Not exists!");
    if (!changed(p.overridingPhysics, overriding))
        return;
    emit motionOverridingPhysicsChanged(fileKey, overriding);
    setEdited(true);
}

void VizaSettings::setExpressionName(const QString& fileKey, const QString& name)
{
    ExpressionProperty& p = writable(d->document, &VizaSettingsDocument::expressions, fileKey,
                                     "Failed to set expression name! Not exists!");
    if (!changed(p.name, name))
        return;
    setEdited(true);
    emit expressionNameChanged(fileKey, name);
}

void VizaSettings::setExpressionHotkey(const QString& fileKey, QKeyCombination hotkey)
{
    ExpressionProperty& p = writable(d->document, &VizaSettingsDocument::expressions, fileKey,
                                     "Failed to set expression hotkey! Not exists!");
    if (!changed(p.hotkey.shortcut, keyCombinationToText(hotkey)))
        return;
    setEdited(true);
    emit expressionHotkeyChanged(fileKey, hotkey);
}

void VizaSettings::setExpressionHotkeyBackground(const QString& fileKey, bool enabled)
{
    ExpressionProperty& p = writable(d->document, &VizaSettingsDocument::expressions, fileKey,
                                     "Failed to set expression hotkey background! Not exists!");
    if (!changed(p.hotkey.backgroundEnabled, enabled))
        return;
    setEdited(true);
    emit expressionHotkeyBackgroundChanged(fileKey, enabled);
}

void VizaSettings::setExpressionHotkeyToggle(const QString& fileKey, bool toggle)
{
    ExpressionProperty& p = writable(d->document, &VizaSettingsDocument::expressions, fileKey,
                                     "Failed to set expression hotkey toggle! Not exists!");
    if (!changed(p.hotkey.shortcutToggle, toggle))
        return;
    setEdited(true);
    emit expressionHotkeyToggleChanged(fileKey, toggle);
}

void VizaSettings::setExpressionFadeIn(const QString& fileKey, std::chrono::milliseconds fadeIn)
{
    ExpressionProperty& p = writable(d->document, &VizaSettingsDocument::expressions, fileKey,
                                     "Failed to set expression fade-in! Not exists!");
    if (!changed(p.fadeIn, fadeIn))
        return;
    setEdited(true);
    emit expressionFadeInChanged(fileKey, fadeIn);
}

void VizaSettings::setExpressionFadeOut(const QString& fileKey, std::chrono::milliseconds fadeOut)
{
    ExpressionProperty& p = writable(d->document, &VizaSettingsDocument::expressions, fileKey,
                                     "Failed to set expression fade-out! Not exists!");
    if (!changed(p.fadeOut, fadeOut))
        return;
    setEdited(true);
    emit expressionFadeOutChanged(fileKey, fadeOut);
}

void VizaSettings::setExpressionIsExclusiveGroup(const QString& fileKey, bool exclusive)
{
    ExpressionProperty& p = writable(d->document, &VizaSettingsDocument::expressions, fileKey,
                                     "Failed to set expression isExclusiveGroup! Not exists!");
    if (!changed(p.isExclusiveGroup, exclusive))
        return;
    setEdited(true);
    emit expressionIsExclusiveGroupChanged(fileKey, exclusive);
}

} // namespace Vexalo::Orvena::Framework
