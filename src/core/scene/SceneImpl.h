#pragma once
// The private part of a scene, shared by the files that implement it.
#include <optional>
#include <vector>

#include <QColor>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

#include "core/scene/Scene.h"

namespace Vexalo::Orvena::Viza {

struct Scene::Impl
{
    QPointer<VizaCore> owner;
    QString name;
    QPointer<Framework::Rendering::SceneRenderer> renderer;
    QString backgroundImagePath;
    QPointer<Framework::ImageLoadManager> imageLoader;
    BackgroundMode backgroundMode = BackgroundMode::Color;
    std::optional<BackgroundMode> lastBackgroundMode;
    std::optional<QString> lastBackgroundImagePath;
    std::optional<QColor> lastBackgroundColor;
    ModelId currentModelId = -1;
    QList<ModelId> selectedModelIds;
    QList<ItemId> selectedItemIds;
    QList<ModelId> preSelectedModelIds;
    QList<ItemId> preSelectedItemIds;
    std::optional<SceneObjectId> highlightObjectId;
    QSize size{-1, -1};
    // In the order they were made; an item leaves when it is removed or destroyed.
    QList<Item*> items;
    QPointer<Qml::Effect> backgroundEffect;
    QPointer<Qml::Effect> modelEffect;
    QPointer<Qml::Effect> overallEffect;
    QPointer<Framework::ScriptScene> scriptScene;
    // The base model last announced, so a model that joins announces a new one.
    QPointer<Model> announcedBaseModel;

    // Kept for their room, so a frame allocates nothing of its own.
    QList<Model*> frameModels;
    struct OrderEntry
    {
        float key;
        Framework::SceneObject target;
    };
    std::vector<OrderEntry> orderEntries;
};

} // namespace Vexalo::Orvena::Viza
