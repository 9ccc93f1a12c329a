#include "core/scene/Scene.h"

#include <stdexcept>

#include <QLoggingCategory>
#include <QPointer>

#include "core/VizaCore.h"
#include "core/scene/Item.h"
#include "tracking/TrackingClock.h"

namespace Vexalo::Orvena::Viza {

namespace Ex = Vexalo::Morvex::Framework::Ex;

struct Scene::Impl
{
    QPointer<VizaCore> core;
    QPointer<Model> currentModel;
};

Scene::Scene(QObject* parent)
    : Framework::Scene(parent)
    , d(std::make_unique<Impl>())
{
    setObjectName(QStringLiteral("orvena VIZA Scene"));
    if (parent)
        d->core = dynamic_cast<VizaCore*>(parent->parent());
}

Scene::~Scene() = default;

VizaCore* Scene::vizaCore() const
{
    return d->core;
}

QList<Model*> Scene::models() const
{
    QList<Model*> result;
    for (Model* model : findChildren<Model*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!model->isItem())
            result.append(model);
    }
    return result;
}

Model* Scene::currentModel() const
{
    return d->currentModel;
}

namespace {
Ex::ModelLoadError tooManyModels()
{
    Ex::ModelLoadError error;
    error.append({}, Ex::FileErrorType{}, Ex::FileType::ModelJson, "Too many models in the scene");
    return error;
}
} // namespace

std::expected<Model*, Ex::ModelLoadError> Scene::addModel(const QUrl& url)
{
    qInfo() << "[Scene::addModel] Start. url:" << url;
    if (models().size() >= maxModels)
        return std::unexpected(tooManyModels());
    auto* model = new Model(this, false, this);
    std::optional<Ex::ModelLoadError> error;
    try {
        error = model->load(url);
    } catch (const std::exception& e) {
        qWarning() << "[Scene::addModel] load threw:" << e.what();
        error = Ex::ModelLoadError();
    }
    if (error) {
        qWarning() << "[Scene::createModel] model->load failed.";
        qWarning() << "[Scene::addModel] createModel failed.";
        model->setParent(nullptr);
        model->deleteLater();
        return std::unexpected(*error);
    }
    insertModel(model);
    return model;
}

void Scene::insertModel(Model* model)
{
    // Failures here cost the model its first viza.json or its objects, never its place.
    try {
        if (model->isItem())
            model->setupUi();
        else
            model->initAnimationGraph();
    } catch (const std::exception& e) {
        qWarning() << "[Scene::addModel] set-up after load failed:" << e.what();
    }
    addModel(static_cast<Framework::Model*>(model));
    const bool first = !d->currentModel;
    if (first)
        d->currentModel = model;
    emit modelAdded(model);
    if (first)
        emit currentModelChanged(model);
}

QFuture<std::expected<Model*, Ex::ModelLoadError>> Scene::addModelAsync(const QUrl& url)
{
    qInfo() << "[Scene::addModel] Start. url:" << url;
    if (models().size() >= maxModels)
        return QtFuture::makeReadyFuture(std::expected<Model*, Ex::ModelLoadError>(std::unexpected(tooManyModels())));
    auto* model = new Model(this, false, this);
    QPointer<Model> guarded = model;
    return model->loadAsync(url).then(this, [this, guarded](const std::optional<Ex::ModelLoadError>& error)
                                                -> std::expected<Model*, Ex::ModelLoadError> {
        Model* loaded = guarded;
        if (!loaded)
            return std::unexpected(Ex::ModelLoadError());
        if (error) {
            qWarning() << "[Scene::createModel] model->load failed.";
            loaded->setParent(nullptr);
            loaded->deleteLater();
            return std::unexpected(*error);
        }
        insertModel(loaded);
        return loaded;
    });
}

std::expected<Model*, Ex::ModelLoadError> Scene::addCollaborationModel(const QByteArray& zipData, int userNo,
                                                                        const QMatrix4x4& matrix)
{
    qInfo() << "[Scene::addCollaborationModel] Start. zipData size:" << zipData.size();
    if (models().size() >= maxModels)
        return std::unexpected(tooManyModels());
    auto* model = new Model(this, false, this);
    std::optional<Ex::ModelLoadError> error;
    try {
        error = model->load(zipData);
    } catch (const std::exception& e) {
        qWarning() << "[Scene::addCollaborationModel] load threw:" << e.what();
        error = Ex::ModelLoadError();
    }
    if (error) {
        qWarning() << "[Scene::createModel] model->load failed.";
        model->setParent(nullptr);
        model->deleteLater();
        return std::unexpected(*error);
    }
    try {
        model->initAnimationGraph();
        model->setupCollaborationModel(userNo, matrix);
    } catch (const std::exception& e) {
        qWarning() << "[Scene::addCollaborationModel] set-up after load failed:" << e.what();
    }
    addModel(static_cast<Framework::Model*>(model));
    emit modelAdded(model);
    return model;
}

void Scene::update(qint64 nowNs)
{
    const qint64 ticks = Framework::TrackingClock::nowTicks();
    for (Model* model : models()) {
        // A model whose frame fails is logged; the others still update.
        try {
            model->update(nowNs, ticks);
        } catch (const std::exception& e) {
            qWarning() << "[Scene::update] model" << model->id() << "failed:" << e.what();
        } catch (...) {
            qWarning() << "[Scene::update] model" << model->id() << "failed";
        }
    }
    // Items after the models, so that they follow the drawables where this frame left them.
    for (Item* item : items()) {
        try {
            item->update(nowNs);
        } catch (const std::exception& e) {
            qWarning() << "[Scene::update] item failed:" << e.what();
        } catch (...) {
            qWarning() << "[Scene::update] item failed";
        }
    }
}

} // namespace Vexalo::Orvena::Viza
