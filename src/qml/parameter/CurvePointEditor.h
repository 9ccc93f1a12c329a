#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class ControlParameter;
}

namespace Vexalo::Orvena::Viza::Qml {

// The interpolation kind of one key frame of a control's curve. Each call reads or writes the
// curve in the live settings; the index is not moved along when key frames are re-sorted.
class CurvePointEditor : public QObject
{
    Q_OBJECT
public:
    CurvePointEditor(ControlParameter* controlParameter, int index, QObject* parent);
    ~CurvePointEditor() override;

    int index() const { return m_index; }

    // The control parameter's failures pass through (no curve, index outside it, a stored kind
    // outside the five).
    bool linearMode() const;
    bool stepMode() const;
    bool invertStepMode() const;
    bool bezierMode() const;
    void setLinearMode();
    void setStepMode();
    void setInvertStepMode();
    void setBezierMode();

private:
    bool isType(int type) const;
    void setType(int type);

    QPointer<ControlParameter> m_controlParameter;
    int m_index;
};

} // namespace Vexalo::Orvena::Viza::Qml
