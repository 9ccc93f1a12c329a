#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QKeyCombination>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector2D>

class QPainter;
class QTransform;

#include "framework/ChronoMetaType.h"

#include "framework/vizasettings/VizaSettingsDocument.h"
#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Framework {

// The live settings of one model or image item: holds its document, changes it only through
// operations that mark it edited and emit their signals, and keeps the per-control state that
// evaluation and the curve editor need. Misuse throws std::runtime_error with a fixed text, and a
// failed operation changes nothing and emits nothing.
class VizaSettings : public QObject
{
    Q_OBJECT
public:
    explicit VizaSettings(QObject* parent = nullptr);
    ~VizaSettings() override;

    bool isEdited() const;
    void setEdited(bool edited);
    void clearEdited() { setEdited(false); }

    // Where the document was read from or is to be saved; empty means the default path.
    QString filePath() const;
    void setFilePath(const QString& path);

    // Null while no document is held. Changes made through it bypass the signals.
    VizaSettingsDocument* document();
    const VizaSettingsDocument* document() const;
    // Throws "Invalid viza.json!!" for a document that breaks the validity rules, keeping the
    // held one.
    void loadDocument(VizaSettingsDocument document);
    // Converts and installs the bytes, then emits loaded().
    void loadJson(const QByteArray& json);
    void resetDocument();
    QByteArray toJson() const;

    QString modelName() const;
    void setModelName(const QString& name);
    QString modelDescription() const;
    void setModelDescription(const QString& description);
    QString modelIconPath() const;
    void setModelIconPath(const QString& path);
    QString itemName() const;
    void setItemName(const QString& name);
    QString itemDescription() const;
    void setItemDescription(const QString& description);
    QString itemIconPath() const;
    void setItemIconPath(const QString& path);
    // The item's frame rate is kept in whole frames: 29.7 stores 29.
    float itemFps() const;
    void setItemFps(float fps);
    float itemEffectorWeight() const;
    void setItemEffectorWeight(float weight);
    bool rizadeZizaEnabled() const;
    void setRizadeZizaEnabled(bool enabled);
    float physicsWeightWhole() const;
    void setPhysicsWeightWhole(float weight);
    void setPhysicsWeights(const QList<float>& weights);
    // The model's icon, or the item's when the model has none.
    QString iconPath() const;
    bool hasItemProperty() const;

    void setParameterSettings(const ParameterSettings& settings);
    std::optional<TrackingConnection> connectionFor(const QString& controlId) const;
    std::optional<AutomationConnection> automationConnectionFor(const QString& controlId) const;
    std::optional<TimeConnection> timeConnectionFor(const QString& controlId) const;
    // The tracking connection, else the automation connection, else the time connection.
    std::optional<Connection> anyConnectionFor(const QString& controlId) const;
    void setConnection(const TrackingConnection& connection);
    void setAutomationConnection(const AutomationConnection& connection);
    void addConnection(const TrackingConnection& connection);
    void addConnection(const AutomationConnection& connection);
    void addConnection(const TimeConnection& connection);
    // Removes one connection of the control id and forgets its evaluation state.
    void removeConnection(const QString& controlId);
    // Drops every connection whose control id is not listed.
    void retainConnections(const QStringList& controlIds);
    // "Auto": the automation connections; "Time24h" and "Time12h": the time connections of that
    // mode; any other text: the tracking connections fed by that source.
    QStringList controlIdsForSource(const QString& sourceId) const;
    static std::optional<TimeConnection::Mode> timeModeForSourceId(const QString& sourceId);

    // Motion and expression records by file key (exact text). A missing record makes the getters
    // of name and hotkey and every setter throw std::runtime_error; the other getters fall back.
    bool hasMotionProperty(const QString& fileKey) const;
    bool hasExpressionProperty(const QString& fileKey) const;
    void addMotionProperty(const QString& fileKey);
    void addExpressionProperty(const QString& fileKey);
    void removeMotionProperty(const QString& fileKey);
    void removeExpressionProperty(const QString& fileKey);

    QString motionName(const QString& fileKey) const;
    void setMotionName(const QString& fileKey, const QString& name);
    QKeyCombination motionHotkey(const QString& fileKey) const;
    void setMotionHotkey(const QString& fileKey, QKeyCombination hotkey);
    bool motionHotkeyBackground(const QString& fileKey) const;
    void setMotionHotkeyBackground(const QString& fileKey, bool enabled);
    bool motionHotkeyToggle(const QString& fileKey) const;
    void setMotionHotkeyToggle(const QString& fileKey, bool toggle);
    std::optional<std::chrono::milliseconds> motionFadeIn(const QString& fileKey) const;
    void setMotionFadeIn(const QString& fileKey, std::chrono::milliseconds fadeIn);
    std::optional<std::chrono::milliseconds> motionFadeOut(const QString& fileKey) const;
    void setMotionFadeOut(const QString& fileKey, std::chrono::milliseconds fadeOut);
    QString motionEvent(const QString& fileKey) const;
    void setMotionEvent(const QString& fileKey, const QString& event);
    bool motionOverridingPhysics(const QString& fileKey) const;
    void setMotionOverridingPhysics(const QString& fileKey, bool overriding);

    QString expressionName(const QString& fileKey) const;
    void setExpressionName(const QString& fileKey, const QString& name);
    QKeyCombination expressionHotkey(const QString& fileKey) const;
    void setExpressionHotkey(const QString& fileKey, QKeyCombination hotkey);
    bool expressionHotkeyBackground(const QString& fileKey) const;
    void setExpressionHotkeyBackground(const QString& fileKey, bool enabled);
    bool expressionHotkeyToggle(const QString& fileKey) const;
    void setExpressionHotkeyToggle(const QString& fileKey, bool toggle);
    std::optional<std::chrono::milliseconds> expressionFadeIn(const QString& fileKey) const;
    void setExpressionFadeIn(const QString& fileKey, std::chrono::milliseconds fadeIn);
    std::optional<std::chrono::milliseconds> expressionFadeOut(const QString& fileKey) const;
    void setExpressionFadeOut(const QString& fileKey, std::chrono::milliseconds fadeOut);
    bool expressionIsExclusiveGroup(const QString& fileKey) const;
    void setExpressionIsExclusiveGroup(const QString& fileKey, bool exclusive);

    // Curve editing, on the curve of the control id's tracking connection. Without one, curve()
    // throws std::logic_error "Null curve!!" and the edits std::runtime_error "Failed to get curve";
    // an index outside the curve throws std::out_of_range.
    Curve& curve(const QString& controlId);
    const Curve& curve(const QString& controlId) const;
    QString curveJson(const QString& controlId);
    // False, with a warning, when there is no tracking connection or the text is no curve.
    bool setCurveJson(const QString& controlId, const QString& json);
    void addCurvePoint(const QString& controlId, QVector2D position);
    void removeCurvePoint(const QString& controlId, int index);
    void setCurvePointType(const QString& controlId, int index, Curve::InterpolationType type);
    // Moves the selected part of the point; the selected first and last points keep their x.
    bool moveCurvePoint(const QString& controlId, int index, QVector2D position);

    // The curve editor's selection and hover state per control id.
    void setCurveSelection(const QString& controlId, int index, CurvePointType type);
    void clearCurveSelection(const QString& controlId);
    void setSelectedIndex(const QString& controlId, int index);
    std::optional<int> selectedIndex(const QString& controlId);
    int preSelectedIndex(const QString& controlId);
    CurvePointType selectedType(const QString& controlId);
    std::optional<QVector2D> selectedPoint(const QString& controlId);
    std::optional<QVector2D> selectedAnchor(const QString& controlId);
    // As stored: x the fraction of the segment, y absolute.
    std::optional<QVector2D> selectedPreviousControl(const QString& controlId);
    std::optional<QVector2D> selectedNextControl(const QString& controlId);
    // Hit tests in curve coordinates: true when an anchor, or a control of a Bezier segment,
    // lies within 0.05.
    bool tryPreSelectCurvePoint(const QString& controlId, QVector2D position);
    bool trySelectCurvePoint(const QString& controlId, QVector2D position);
    // Where the live input sits on the curve: the last normalised input and curve output.
    QVector2D currentCurveInput(const QString& controlId);
    // Draws the curve, its points and the live input with the transform from curve to canvas.
    void paintCurve(const QString& controlId, QPainter* painter, const QTransform& transform);

    // One frame: the merged tracking values become control values through the tracking
    // connections (curve, blend with the previous frame, moving average), automation connections
    // add their waves and time connections follow the time of day (a fraction of 24 hours).
    // elapsed: ms since the previous frame. A control id is in the result when one of its
    // connections produced a finite value; later kinds win over earlier ones.
    QHash<QString, float> evaluate(std::int64_t elapsed, const SourceParameters& values, float timeOfDay);
    // The same into `result`, which is emptied first but keeps its memory: a caller that hands
    // in the same table every frame makes the frame allocate nothing.
    void evaluateInto(std::int64_t elapsed, const SourceParameters& values, float timeOfDay,
                      QHash<QString, float>& result);
    // A frame's control values by place, for a caller that drives its controls by index.
    struct ControlValues
    {
        // The controls the connections drive, each once; `serial` is new whenever they may have
        // changed, so a caller resolves them again only then.
        QList<QString> controls;
        std::uint64_t serial = 0;
        // The value of each control, NaN where none of its connections produced a finite one.
        std::vector<float> values;
    };
    // The same frame as evaluateInto, its results by the places of `result.controls`.
    void evaluateControls(std::int64_t elapsed, const SourceParameters& values, float timeOfDay, ControlValues& result);

signals:
    void edited(bool edited);
    void loaded();
    void documentChanged(Vexalo::Orvena::Framework::VizaSettingsDocument document);
    void modelNameChanged(const QString& name);
    void modelDescriptionChanged(const QString& description);
    void modelIconPathChanged(const QString& path);
    void itemNameChanged(const QString& name);
    void itemDescriptionChanged(const QString& description);
    void itemIconPathChanged(const QString& path);
    void itemFpsChanged(float fps);
    void itemEffectorWeightChanged(float weight);
    void curveSelectionChanged(const QString& controlId, int index, Vexalo::Orvena::Framework::CurvePointType type);
    void curvePreSelectionChanged(const QString& controlId, int index, Vexalo::Orvena::Framework::CurvePointType type);
    void curvePointAdded(const QString& controlId, QVector2D point);
    void curveInterpolationTypeChanged(const QString& controlId, int index,
                                       Vexalo::Orvena::Framework::Curve::InterpolationType type);
    void curveReset(const QString& controlId);
    void curveChanged(const QString& controlId);
    void motionPropertyAdded(const QString& fileKey);
    void motionPropertyRemoved(const QString& fileKey);
    void motionNameChanged(const QString& fileKey, const QString& name);
    void motionHotkeyChanged(const QString& fileKey, QKeyCombination hotkey);
    void motionHotkeyBackgroundChanged(const QString& fileKey, bool enabled);
    void motionHotkeyToggleChanged(const QString& fileKey, bool toggle);
    void motionEventChanged(const QString& fileKey, const QString& event);
    void motionFadeInChanged(const QString& fileKey, std::chrono::milliseconds fadeIn);
    void motionFadeOutChanged(const QString& fileKey, std::chrono::milliseconds fadeOut);
    void motionOverridingPhysicsChanged(const QString& fileKey, bool overriding);
    void expressionPropertyAdded(const QString& fileKey);
    void expressionPropertyRemoved(const QString& fileKey);
    void expressionNameChanged(const QString& fileKey, const QString& name);
    void expressionHotkeyChanged(const QString& fileKey, QKeyCombination hotkey);
    void expressionHotkeyBackgroundChanged(const QString& fileKey, bool enabled);
    void expressionHotkeyToggleChanged(const QString& fileKey, bool toggle);
    void expressionIsExclusiveGroupChanged(const QString& fileKey, bool exclusive);
    void expressionFadeInChanged(const QString& fileKey, std::chrono::milliseconds fadeIn);
    void expressionFadeOutChanged(const QString& fileKey, std::chrono::milliseconds fadeOut);
    void rizadeZizaEnabledChanged(bool enabled);
    void parameterSettingsChanged();
    void physicsWeightChanged();
    void physicsWeightWholeChanged();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework

