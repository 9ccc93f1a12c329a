#include "script/ScriptGlobalObject.h"

#include <optional>

#include <QJsonArray>
#include <QPointer>
#include <QStringList>

namespace Vexalo::Orvena::Framework {

struct ScriptGlobalObject::Impl
{
    QPointer<QObject> sceneRoot;
    std::optional<QJsonArray> parametersCache;
    std::optional<QJsonArray> registeredModelsCache;
    std::optional<QJsonArray> registeredItemsCache;
    std::optional<QStringList> shaderEffectLayerIdsCache;
};

ScriptGlobalObject::ScriptGlobalObject(QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{}

ScriptGlobalObject::~ScriptGlobalObject() = default;

void ScriptGlobalObject::clearCaches()
{
    d->parametersCache.reset();
    d->registeredModelsCache.reset();
    d->registeredItemsCache.reset();
    d->shaderEffectLayerIdsCache.reset();
}

} // namespace Vexalo::Orvena::Framework
