#include "qml/parameter/ParameterSettingsContext.h"

#include "app/Clipboard.h"
#include "core/model/Model.h"

namespace Vexalo::Orvena::Viza::Qml {

ParameterSettingsContext::ParameterSettingsContext(Model* model, Clipboard* clipboard, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_clipboard(clipboard)
{
}

ParameterSettingsContext::~ParameterSettingsContext() = default;

Model* ParameterSettingsContext::model() const
{
    return m_model;
}

void ParameterSettingsContext::saveCurveBaselines()
{
}

} // namespace Vexalo::Orvena::Viza::Qml
