#include "qml/parameter/RizadeZizaSettings.h"

#include <exception>

#include <QDebug>

#include "core/model/Model.h"
#include "framework/model/VedoveRazo.h"
#include "framework/vizasettings/VizaSettings.h"

namespace Vexalo::Orvena::Viza::Qml {

RizadeZizaSettings::RizadeZizaSettings(Model* model, QObject* parent) : QObject(parent), m_model(model) {}

RizadeZizaSettings::~RizadeZizaSettings() = default;

bool RizadeZizaSettings::available() const
{
    Model* model = m_model;
    const auto* sync = model ? model->findChild<Framework::VedoveRazo*>() : nullptr;
    return sync && !sync->isUnavailable();
}

bool RizadeZizaSettings::enabled() const
{
    try {
        Model* model = m_model;
        return available() && model->vizaSettings()->rizadeZizaEnabled();
    } catch (const std::exception& e) {
        qWarning() << "[RizadeZizaSettings::enabled]" << e.what();
        return false;
    }
}

void RizadeZizaSettings::setEnabled(bool enabled)
{
    Model* model = m_model;
    if (enabled == this->enabled() || !model)
        return;
    try {
        // Without a usable motion sync the model logs why and stores nothing.
        model->setRizadeZizaEnabled(enabled);
    } catch (const std::exception& e) {
        qWarning() << "[RizadeZizaSettings::setEnabled]" << e.what();
    }
    emit enabledChanged(enabled);
}

} // namespace Vexalo::Orvena::Viza::Qml
