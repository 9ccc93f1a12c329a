#include "qml/parameter/CurvePointEditor.h"

#include <stdexcept>

#include "tracking/control/ControlParameter.h"

namespace Vexalo::Orvena::Viza::Qml {

using Type = ControlParameter::InterpolationType;

CurvePointEditor::CurvePointEditor(ControlParameter* controlParameter, int index, QObject* parent)
    : QObject(parent)
    , m_controlParameter(controlParameter)
    , m_index(index)
{
}

CurvePointEditor::~CurvePointEditor() = default;

bool CurvePointEditor::isType(int type) const
{
    ControlParameter* control = m_controlParameter;
    return control && int(control->interpolationType(m_index)) == type;
}

void CurvePointEditor::setType(int type)
{
    ControlParameter* control = m_controlParameter;
    if (!control)
        throw std::runtime_error("Null control parameter!!");
    control->setInterpolationType(m_index, Type(type));
}

bool CurvePointEditor::linearMode() const { return isType(1); }
bool CurvePointEditor::stepMode() const { return isType(2); }
bool CurvePointEditor::invertStepMode() const { return isType(3); }
bool CurvePointEditor::bezierMode() const { return isType(4); }
void CurvePointEditor::setLinearMode() { setType(1); }
void CurvePointEditor::setStepMode() { setType(2); }
void CurvePointEditor::setInvertStepMode() { setType(3); }
void CurvePointEditor::setBezierMode() { setType(4); }

} // namespace Vexalo::Orvena::Viza::Qml
