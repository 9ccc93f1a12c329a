#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

namespace Vexalo::Orvena::Viza {
class ControlParameter;
class CurvePainter;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

class CurveEditor;

// The detail pane of one control's connection: its weight, smoothing, wave period and shape,
// inversion and curve editor. Every value is read from and written to the control parameter,
// which keeps them in the model's live settings; a value of a connection the control does not
// have reads 0 (false).
class ParameterDetailPanel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString morvexId READ morvexId CONSTANT)
    Q_PROPERTY(float weight READ weight WRITE setWeight NOTIFY weightChanged)
    Q_PROPERTY(float delay READ delay WRITE setDelay NOTIFY delayChanged)
    Q_PROPERTY(int speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(bool invert READ invert WRITE setInvert NOTIFY invertChanged)
    Q_PROPERTY(QObject* curveEditor READ curveEditorObject CONSTANT)
    Q_PROPERTY(bool breathMode READ breathMode WRITE setBreathMode NOTIFY breathModeChanged)
    Q_PROPERTY(bool repeatMode READ repeatMode WRITE setRepeatMode NOTIFY repeatModeChanged)
    Q_PROPERTY(bool hasMorvexId READ hasMorvexId CONSTANT)
    Q_PROPERTY(bool hasWeight READ hasWeight NOTIFY hasCurveChanged)
    Q_PROPERTY(bool hasCurve READ hasCurve NOTIFY hasCurveChanged)
    Q_PROPERTY(bool hasDelay READ hasDelay NOTIFY hasCurveChanged)
    Q_PROPERTY(bool hasAutoType READ hasAutoType NOTIFY hasCurveChanged)
    Q_PROPERTY(bool hasSpeed READ hasSpeed NOTIFY hasCurveChanged)
    Q_PROPERTY(bool hasInvert READ hasInvert CONSTANT)

public:
    // The largest delay stored: the connection always takes at least 1 % of each new sample.
    static constexpr float maximumDelay = 0.99f;
    // The shortest wave period the pane offers, in milliseconds.
    static constexpr int minimumSpeed = 100;

    ParameterDetailPanel(ControlParameter* controlParameter, CurvePainter* curvePainter, QObject* parent = nullptr);
    ~ParameterDetailPanel() override;

    ControlParameter* controlParameter() const;
    CurveEditor* curveEditor() const { return m_curveEditor; }

    QString name() const;
    QString morvexId() const;
    float weight() const;
    void setWeight(float weight);
    float delay() const;
    void setDelay(float delay);
    int speed() const;
    void setSpeed(int milliseconds);
    bool invert() const;
    void setInvert(bool invert);
    bool breathMode() const;
    void setBreathMode(bool on);
    bool repeatMode() const;
    void setRepeatMode(bool on);
    bool hasMorvexId() const;
    bool hasWeight() const;
    bool hasCurve() const;
    bool hasDelay() const;
    bool hasAutoType() const;
    bool hasSpeed() const;
    bool hasInvert() const { return true; }

    // After the control's kind of connection may have changed: every value announced again.
    void announce();

signals:
    void hasCurveChanged(bool hasCurve);
    void weightChanged();
    void delayChanged();
    void speedChanged();
    void invertChanged();
    void breathModeChanged();
    void repeatModeChanged();

private:
    QObject* curveEditorObject() const;

    QPointer<ControlParameter> m_controlParameter;
    CurveEditor* m_curveEditor = nullptr;
};

} // namespace Vexalo::Orvena::Viza::Qml
