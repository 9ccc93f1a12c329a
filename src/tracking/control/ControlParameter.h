#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

#include <QList>
#include <QObject>
#include <QString>
#include <QTransform>
#include <QVector2D>

class QPainter;

namespace Vexalo::Orvena::Framework {
class VizaSettings;
}

namespace Vexalo::Orvena::Viza {

class ControlHost;

// The editors' handle on one control of a live model (a model parameter or a transform control)
// and on the connection that drives it in the model's live settings. It keeps nothing but its
// control id: connections, curve selection and evaluation state live in the live settings, so
// two objects of one control id see the same data. It must stay a child of its live model.
//
// Reads give no value when the control has no connection of the kind they read; setters then
// change nothing and log a warning. The live settings' failures pass through.
class ControlParameter : public QObject
{
    Q_OBJECT
public:
    // The curve-point interpolation kinds, with the stored values of the curve's own.
    enum class InterpolationType : std::int32_t
    {
        None = 0,
        Linear = 1,
        Step = 2,
        InvertStep = 3,
        Bezier = 4,
    };
    Q_ENUM(InterpolationType)

    ControlParameter(const QString& controlId, QObject* parent);
    ~ControlParameter() override;

    QString controlId() const { return m_controlId; }

    virtual QString name() const = 0;
    virtual float value() const = 0;
    virtual bool hasMorvexId() const = 0;
    virtual float defaultValue() const = 0;
    virtual float maximumValue() const = 0;
    virtual float minimumValue() const = 0;

    virtual bool removeConnection();
    // The tracking connection's gain.
    virtual std::optional<float> weight() const;
    virtual void setWeight(float weight);
    // 1 minus the tracking connection's blend weight.
    virtual std::optional<float> delay() const;
    virtual void setDelay(float delay);
    // The automation connection's cycle.
    virtual std::optional<std::chrono::milliseconds> speed() const;
    virtual void setSpeed(std::chrono::milliseconds speed);
    virtual std::optional<bool> invert() const;
    virtual void setInvert(bool invert);
    virtual bool hasAutomationConnection() const;
    virtual bool hasTimeConnection() const;
    virtual bool isBreathMode() const;
    virtual bool isRepeatMode() const;
    virtual bool hasCurve() const;
    virtual void setRepeatMode();
    virtual void setBreathMode();
    virtual bool hasConnection() const;
    virtual bool isFree() const;
    virtual bool isConnectable() const;
    // 0 without automation connection, 2 for a sine, 1 for a saw-tooth.
    virtual int automationType() const;
    virtual void setAutomationType(int type);
    virtual std::optional<float> offset() const;
    virtual void setOffset(float offset);
    virtual std::optional<float> peak() const;
    virtual void setPeak(float peak);

    // The tracking connection's curve.
    virtual std::optional<float> curveValue(float x) const;
    virtual std::optional<QList<QVector2D>> curvePoints() const;
    virtual std::optional<QVector2D> selectedAnchor() const;
    virtual bool isAnchorSelected() const;
    virtual std::optional<int> selectedIndex() const;
    virtual void setSelectedIndex(int index);
    // The last normalised input and curve output.
    virtual QVector2D currentPoint() const;
    virtual bool addPoint(QVector2D point);
    // False for the first and the last point, which stay.
    virtual bool removePoint(int index);
    virtual bool movePoint(int index, QVector2D point);
    virtual bool trySelect(QVector2D point);
    virtual bool tryPreSelect(QVector2D point);
    virtual void paintCurve(QPainter* painter, QTransform transform);

    // std::runtime_error "Unknown interpolation type!!" for a stored kind outside the five,
    // std::out_of_range for an index outside the curve, std::logic_error "Null curve!!" without
    // a tracking connection.
    InterpolationType interpolationType(int index) const;
    void setInterpolationType(int index, InterpolationType type);
    // The curve as JSON text; empty without a tracking connection.
    QString curveJson() const;
    bool setCurveJson(const QString& json);
    int preSelectedIndex() const;
    // std::runtime_error when no point is selected.
    int selectedIndexValue() const;
    int lastPointIndex() const;

signals:
    void valueChanged(float value);

protected:
    // The parent live model; std::logic_error when the object was moved away from it.
    ControlHost* liveModel() const;
    Framework::VizaSettings* liveSettings() const;
    void warnNotSet(const QString& value) const;

private:
    QString m_controlId;
};

} // namespace Vexalo::Orvena::Viza
