#include "qml/plugin/ApiPluginContext.h"

#include "plugin/ApiPluginManager.h"

namespace Vexalo::Orvena::Viza::Qml {

ApiPluginContext::ApiPluginContext(ApiPluginManager* manager, QObject* parent)
    : QObject(parent)
    , target(manager)
{
}

ApiPluginContext::~ApiPluginContext() = default;

ApiPluginManager* ApiPluginContext::manager() const
{
    return target;
}

} // namespace Vexalo::Orvena::Viza::Qml
