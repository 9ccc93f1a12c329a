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

// The error of an object that could not be made: the run has used up the ids of its kind, or
// the object's set-up failed. Reported like a failed load.
Vexalo::Morvex::Framework::Ex::ModelLoadError modelNotMade(const QString& source, const char* reason);

// A new model of the scene loaded from a URL or from archive bytes, a child of the scene but
// not yet one of its objects. A refused or throwing load, or an id counter that is used up,
// leaves no model behind; `caller` names the operation in the log.
template <typename Source>
std::expected<Model*, Vexalo::Morvex::Framework::Ex::ModelLoadError> loadSceneModel(Scene* scene,
                                                                                    const Source& source,
                                                                                    bool isItem, const char* caller)
{
    Model* model = nullptr;
    try {
        model = new Model(scene, isItem, scene);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[Scene::%1] no model made:").arg(QLatin1String(caller)) << e.what();
        return std::unexpected(modelNotMade(QString(), e.what()));
    }
    std::optional<Vexalo::Morvex::Framework::Ex::ModelLoadError> error;
    try {
        error = model->load(source);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[Scene::%1] load threw:").arg(QLatin1String(caller)) << e.what();
        error = modelNotMade(QString(), e.what());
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

// The per-drawable and per-offscreen settings a stored layout keeps: only what the user changed
// (a hidden drawable, one that refuses attached items, a colour), so models and items write the
// same records that applyObjectSettings reads back.
void captureObjectSettings(const Model& model, QList<DrawableSetting>& drawables, QList<OffscreenSetting>& offscreens);

// Applies stored per-drawable and per-offscreen overrides; an id the model lacks is logged
// (with the item's name, for an item) and passed over.
void applyObjectSettings(Model& model, const QList<DrawableSetting>& drawables,
                         const QList<OffscreenSetting>& offscreens, const QString* itemName = nullptr);

} // namespace Vexalo::Orvena::Viza
