#include "framework/vizasettings/VizaSettingsDocument.h"

#include <stdexcept>

namespace Vexalo::Orvena::Framework {

namespace {

template <typename T>
qsizetype indexOf(const QList<T>& list, const QString& fileKey)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].fileKey == fileKey)
            return i;
    return -1;
}

} // namespace

bool PhysicsWeight::isDefault() const
{
    if (whole != 1.0f)
        return false;
    for (const float value : values)
        if (value != 1.0f)
            return false;
    return true;
}

bool VizaSettingsDocument::isValid() const
{
    if (!parameterSettings)
        return true;
    for (const TrackingConnection& connection : parameterSettings->trackingConnections)
        if (!connection.curve.isWellFormed())
            return false;
    for (const AutomationConnection& connection : parameterSettings->automationConnections) {
        // Written so that a NaN bound passes this test.
        if (connection.controlId.isEmpty() || connection.min >= connection.max || connection.cycle == 0)
            return false;
    }
    return true;
}

qsizetype VizaSettingsDocument::motionIndex(const QString& fileKey) const
{
    return indexOf(motions, fileKey);
}

qsizetype VizaSettingsDocument::expressionIndex(const QString& fileKey) const
{
    return indexOf(expressions, fileKey);
}

void VizaSettingsDocument::addMotionProperty(const QString& fileKey)
{
    if (hasMotionProperty(fileKey))
        throw std::runtime_error("Failed to add motion-property! Already exists!");
    MotionProperty property;
    property.fileKey = fileKey;
    motions.append(property);
}

void VizaSettingsDocument::addExpressionProperty(const QString& fileKey)
{
    if (hasExpressionProperty(fileKey))
        throw std::runtime_error("Failed to add expression-property! Already exists!");
    ExpressionProperty property;
    property.fileKey = fileKey;
    expressions.append(property);
}

void VizaSettingsDocument::removeMotionProperty(const QString& fileKey)
{
    if (!hasMotionProperty(fileKey))
        throw std::runtime_error("Failed to remove motion-property! Not exists!");
    motions.removeIf([&](const MotionProperty& p) { return p.fileKey == fileKey; });
}

void VizaSettingsDocument::removeExpressionProperty(const QString& fileKey)
{
    if (!hasExpressionProperty(fileKey))
        throw std::runtime_error("Failed to remove expression-property! Not exists!");
    expressions.removeIf([&](const ExpressionProperty& p) { return p.fileKey == fileKey; });
}

} // namespace Vexalo::Orvena::Framework
