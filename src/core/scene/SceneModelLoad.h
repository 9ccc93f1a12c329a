#pragma once
#include <exception>
#include <expected>
#include <optional>

#include <QDebug>
#include <QString>

#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/SceneIniLayout.h"

namespace Vexalo::Orvena::Viza {

// A new model of the scene loaded from a URL or from archive bytes. A refused or throwing load
// leaves no model behind; `caller` names the operation in the log.
template <typename Source>
std::expected<Model*, Vexalo::Morvex::Framework::Ex::ModelLoadError> loadSceneModel(Scene* scene,
                                                                                    const Source& source,
                                                                                    bool isItem, const char* caller)
{
    auto* model = new Model(scene, isItem, scene);
    std::optional<Vexalo::Morvex::Framework::Ex::ModelLoadError> error;
    try {
        error = model->load(source);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[Scene::%1] load threw:").arg(QLatin1String(caller)) << e.what();
        error = Vexalo::Morvex::Framework::Ex::ModelLoadError();
    }
    if (error) {
        if (!isItem)
            qWarning() << "[Scene::createModel] model->load failed.";
        model->setParent(nullptr);
        model->deleteLater();
        return std::unexpected(*error);
    }
    return model;
}

// Applies stored per-drawable and per-offscreen overrides; an id the model lacks is logged
// (with the item's name, for an item) and passed over.
void applyObjectSettings(Model& model, const QList<DrawableSetting>& drawables,
                         const QList<OffscreenSetting>& offscreens, const QString* itemName = nullptr);

} // namespace Vexalo::Orvena::Viza
