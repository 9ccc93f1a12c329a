#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include "framework/vizasettings/ParameterSettings.h"

namespace Vexalo::Orvena::Framework {

// Display texts of a model.
struct ModelProperty
{
    QString name;
    QString description;
    // Localised texts by language code; "en" is the fallback.
    std::optional<QMap<QString, QString>> names;
    std::optional<QMap<QString, QString>> descriptions;
    QString icon;

    // Only the name, the description and the icon count.
    bool isEmpty() const { return name.isEmpty() && description.isEmpty() && icon.isEmpty(); }
    bool operator==(const ModelProperty&) const = default;
};

// Display and animation data of an image item.
struct ItemProperty : ModelProperty
{
    std::int32_t fps = 30;
    float moveWeight = 1.0f; // the item's effector weight
    // Read from the file and handed to the item library, never written back.
    std::int32_t breathCycle = 3235;
    float physicsWeight = 1.0f;

    bool operator==(const ItemProperty&) const = default;
};

struct Hotkey
{
    QString shortcut; // key names joined with "+"; empty: no hotkey
    bool backgroundEnabled = true;
    bool shortcutToggle = true;

    bool operator==(const Hotkey&) const = default;
};

struct MotionProperty
{
    QString fileKey;
    QString name;
    std::optional<std::chrono::milliseconds> fadeIn;
    std::optional<std::chrono::milliseconds> fadeOut;
    Hotkey hotkey;
    QString event; // "Normal", "Idle" or "Loop"; empty counts as "Normal"
    bool overridingPhysics = false;

    bool operator==(const MotionProperty&) const = default;
};

struct ExpressionProperty
{
    QString fileKey;
    QString name;
    std::optional<std::chrono::milliseconds> fadeIn;
    std::optional<std::chrono::milliseconds> fadeOut;
    Hotkey hotkey;
    bool isExclusiveGroup = false;

    bool operator==(const ExpressionProperty&) const = default;
};

struct PhysicsWeight
{
    float whole = 1.0f;
    QList<float> values; // one per parameter the model's physics lists, in its order

    // Every weight exactly 1 (a NaN is not).
    bool isDefault() const;
    bool operator==(const PhysicsWeight&) const = default;
};

// The live settings of one model or image item, as kept in its .viza.json file.
struct VizaSettingsDocument
{
    ModelProperty model;
    QList<MotionProperty> motions;
    QList<ExpressionProperty> expressions;
    bool rizadeZizaEnabled = true;
    PhysicsWeight physicsWeight;
    ItemProperty item;
    std::optional<ParameterSettings> parameterSettings;
    // Scripts of the model folder, relative to it; filled by the loader, not kept in the file.
    QStringList scripts;

    // Whether the live settings accept the document: every tracking curve well formed, every
    // automation connection with a control id, min below max and a cycle other than 0.
    bool isValid() const;

    // Records by file key (exact text); the first match counts. Failures throw
    // std::runtime_error and change nothing.
    bool hasMotionProperty(const QString& fileKey) const { return motionIndex(fileKey) >= 0; }
    bool hasExpressionProperty(const QString& fileKey) const { return expressionIndex(fileKey) >= 0; }
    qsizetype motionIndex(const QString& fileKey) const;
    qsizetype expressionIndex(const QString& fileKey) const;
    void addMotionProperty(const QString& fileKey);
    void addExpressionProperty(const QString& fileKey);
    // Removes every record with the key.
    void removeMotionProperty(const QString& fileKey);
    void removeExpressionProperty(const QString& fileKey);

    bool operator==(const VizaSettingsDocument&) const = default;
};

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::VizaSettingsDocument)
