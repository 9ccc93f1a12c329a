#include "qml/library/RegisteredModelContext.h"

#include "core/VizaCore.h"
#include "core/settings/Settings.h"
#include "online/content/RegisteredModelList.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {
Settings* settingsOf(VizaCore* core)
{
    return core ? core->settings() : nullptr;
}
} // namespace

RegisteredModelContext::RegisteredModelContext(VizaCore* core, int kind, QObject* parent)
    : QObject(parent)
    , core(core)
    , modelKind(kind)
{
    const bool ai = kind == int(ModelKind::Ai);
    setObjectName(ai ? QStringLiteral("SelectAi") : QStringLiteral("Select"));
    if (Settings* settings = settingsOf(core)) {
        models = new RegisteredModelList(settings, ai ? ModelKind::Ai : ModelKind::Ordinary, this);
        models->setObjectName(ai ? QStringLiteral("Registered AI Model List")
                                 : QStringLiteral("Registered Model List"));
        if (!ai)
            connect(settings, &Settings::hasNewModelChanged, this, &RegisteredModelContext::hasNewModelChanged);
    }
}

RegisteredModelContext::~RegisteredModelContext() = default;

VizaCore* RegisteredModelContext::liveCore() const
{
    return core;
}

int RegisteredModelContext::kind() const
{
    return modelKind;
}

QAbstractListModel* RegisteredModelContext::list() const
{
    return models;
}

bool RegisteredModelContext::hasNewModel() const
{
    Settings* settings = settingsOf(core);
    return modelKind == int(ModelKind::Ordinary) && settings && settings->hasNewModel();
}

void RegisteredModelContext::setHasNewModel(bool on)
{
    Settings* settings = settingsOf(core);
    if (modelKind != int(ModelKind::Ordinary) || !settings || on == settings->hasNewModel())
        return;
    settings->setHasNewModel(on);
}

} // namespace Vexalo::Orvena::Viza::Qml
