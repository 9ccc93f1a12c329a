// What a main window context does when its scene, its models, the live core, the settings, its
// recorder and the camera-reset shortcuts tell it something. Everything runs on the GUI thread,
// inside the emitting call.
#include <QDebug>

#include "actions/GeneralActions.h"
#include "actions/HotkeyAction.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "qml/MainContextImpl.h"
#include "qtex/ShownText.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

// The camera context's calibration, reached by name: the shortcuts need nothing else of it.
void setHandCalibration(QObject* camera, const char* property, const char* setter, bool on)
{
    if (!camera)
        return;
    if (camera->metaObject()->indexOfProperty(property) >= 0)
        camera->setProperty(property, on);
    else
        QMetaObject::invokeMethod(camera, setter, Q_ARG(bool, on));
}

bool handCalibration(QObject* camera, const char* property)
{
    return camera && camera->property(property).toBool();
}

} // namespace

void MainContext::setCameraResetTarget(QObject* target)
{
    d->cameraResetTarget = target;
}

QObject* MainContext::cameraResetTarget() const
{
    if (d->cameraResetTarget)
        return d->cameraResetTarget;
    return d->cameraContext;
}

void MainContext::connectCameraResetShortcuts()
{
    GeneralActions* actions = d->core ? d->core->generalActions() : nullptr;
    if (!actions)
        return;
    if (Action* face = actions->resetFace()) {
        connect(face, &Action::triggered, this, [this] {
            if (QObject* camera = cameraResetTarget())
                QMetaObject::invokeMethod(camera, "calibrate");
        });
    }
    if (Action* left = actions->resetLeftHand()) {
        connect(left, &Action::triggered, this, [this] {
            QObject* camera = cameraResetTarget();
            setHandCalibration(camera, "calibratingLeftHand", "setCalibratingLeftHand",
                               !handCalibration(camera, "calibratingLeftHand"));
        });
    }
    if (Action* right = actions->resetRightHand()) {
        connect(right, &Action::triggered, this, [this] {
            QObject* camera = cameraResetTarget();
            setHandCalibration(camera, "calibratingRightHand", "setCalibratingRightHand",
                               !handCalibration(camera, "calibratingRightHand"));
        });
    }
    if (Action* both = actions->resetBothHand()) {
        connect(both, &Action::triggered, this, [this] {
            QObject* camera = cameraResetTarget();
            setHandCalibration(camera, "calibratingLeftHand", "setCalibratingLeftHand", true);
            setHandCalibration(camera, "calibratingRightHand", "setCalibratingRightHand", true);
        });
    }
}

void MainContext::connectScene(Scene* scene)
{
    if (!scene)
        return;
    // A window that closed itself has already asked for its deletion.
    connect(scene, &QObject::destroyed, this, [this] {
        if (!d->closedOnce)
            deleteLater();
    });
    connect(scene, &Scene::documentEdited, this, &MainContext::editedDocumentChanged);
    // A model or item that goes takes its unsaved edits out of the scene's count.
    connect(scene, &Scene::modelRemoved, this, &MainContext::editedDocumentChanged);
    connect(scene, &Scene::itemRemoved, this, &MainContext::editedDocumentChanged);
    connect(scene, &Scene::nameChanged, this, &MainContext::sceneNameChanged);
    connect(scene, &Scene::motionLoadFailed, this,
            [this](ModelId, const QStringList& errors) { onMotionLoadFailed(errors); });
    connect(scene, &Scene::severalVizaJsonsFound, this,
            [this, scene](ModelId id) { showVizaJsonNotice(scene->findModel(id)); });
    // Models restored before this window opened told it to nobody yet.
    for (Model* model : scene->models())
        showVizaJsonNotice(model);
    connect(scene, &Scene::afterUpdating, this, &MainContext::afterSceneUpdating);
    connect(scene, &Scene::currentModelChanged, this, &MainContext::onCurrentModelChanged);
    if (d->sceneModelContext)
        connect(d->sceneModelContext, &SceneModelContext::modelsRemoved, this, &MainContext::sceneNameChanged);
    connect(scene, &Scene::collaborationExpired, this, &MainContext::onCollaborationExpired);
    connect(scene, &Scene::modelChanged, this, &MainContext::resetParameterSettingsWindow);
    // A sign-out closes every scene window through its usual close path.
    connect(scene, &Scene::expired, this, [this] {
        qDebug() << "Scene expired";
        emit closeRequested();
    });
}

void MainContext::connectSettingsAndSubContexts(Scene* scene)
{
    if (Settings* settings = d->core ? d->core->settings() : nullptr)
        connect(settings, &Settings::staysOnTopChanged, this, &MainContext::stayOnTopChanged);
    if (d->motionContext)
        connect(this, &MainContext::motionContextChanged, d->motionContext, &MotionContext::resetMotions);
    if (d->expressionContext)
        connect(this, &MainContext::expressionContextChanged, d->expressionContext, &ExpressionContext::resetExpressions);
    if (d->sceneObjectContext)
        connect(this, &MainContext::itemAttachChanged, d->sceneObjectContext, &SceneObjectContext::refreshItemAttach);
    if (!scene)
        return;
    connect(scene, &Scene::itemRemoved, this, &MainContext::onItemRemoved);
    connect(scene, &Scene::highlightObjectIdChanged, this, &MainContext::highlightObjectChanged);
}

void MainContext::computeInitialFlags(Scene* scene)
{
    Q_UNUSED(scene);
    recomputeHasModel();
    recomputeHasLocalModel();
    recomputeHasItem();
    recomputeCurrentModelIsLocal();
    recomputeCurrentModelIsAi();
}

void MainContext::connectDerivedFlags(Scene* scene)
{
    if (scene) {
        connect(scene, &Scene::modelAdded, this, &MainContext::recomputeHasModel);
        connect(scene, &Scene::modelRemoved, this, &MainContext::recomputeHasModel);
        connect(scene, &Scene::modelAdded, this, &MainContext::recomputeHasLocalModel);
        connect(scene, &Scene::modelRemoved, this, &MainContext::recomputeHasLocalModel);
        connect(scene, &Scene::itemAdded, this, &MainContext::recomputeHasItem);
        connect(scene, &Scene::itemRemoved, this, &MainContext::recomputeHasItem);
        connect(scene, &Scene::currentModelChanged, this, &MainContext::recomputeCurrentModelIsLocal);
        connect(scene, &Scene::currentModelChanged, this, &MainContext::recomputeCurrentModelIsAi);
        connect(scene, &Scene::currentModelChanged, this, &MainContext::modelNameChanged);
    }
    if (d->core) {
        connect(d->core, &VizaCore::aiModelChanged, this, &MainContext::recomputeAiFlags);
        connect(d->core, &VizaCore::aiModelChanged, this, &MainContext::recomputeCurrentModelIsAi);
    }
}

void MainContext::connectMessagesAndRecording(Scene* scene)
{
    if (d->sceneContext) {
        connect(d->sceneContext, &SceneContext::userMessageRequested, this,
                [this](const QString& message, const QString& link) { setUserMessage(message, link); });
    }
    if (d->recorder) {
        connect(d->recorder, &Recorder::recordingStarted, this, [this] { setUserMessage(tr("録画開始しました"), QString()); });
        connect(d->recorder, &Recorder::recordingFinished, this,
                [this](const QString& link) { setUserMessage(tr("録画が保存されました"), link); });
        connect(d->recorder, &Recorder::errorOccurred, this, [this](Recorder::RecorderError error, const QString& text) {
            setUserMessage(recorderErrorText(static_cast<int>(error), text), QString());
        });
    }
    if (scene) {
        connect(scene, &Scene::sourceErrorOccured, this,
                [this](Model::SourceErrorType type, const QString& text) { onSourceError(static_cast<int>(type), text); });
    }
    if (d->recorder)
        connect(d->recorder, &Recorder::stateChanged, this, &MainContext::recordingChanged);
}

// --- The reactions ---

QString MainContext::recorderErrorText(int error, const QString& detail)
{
    switch (error) {
    case Recorder::RecordingError:
        return tr("録画中にエラーが発生しました") + QLatin1Char('\n') + detail;
    case Recorder::SaveLocationError:
        return tr("保存場所の作成に失敗しました");
    case Recorder::FormatNotSupported:
        return tr("フォーマット設定がサポートされていません");
    case Recorder::SetupFailed:
        return tr("録画の準備に失敗しました");
    default:
        return {};
    }
}

void MainContext::onMotionLoadFailed(const QStringList& errors)
{
    const QString text = tr("以下のモーションファイルの読み込みに失敗しました。\n\n%1").arg(errors.join(QStringLiteral("\n\n")));
    showQueuedErrorBox(text);
}

void MainContext::showVizaJsonNotice(Model* model)
{
    const std::optional<Model::VizaJsonNotice> notice = model ? model->takeVizaJsonNotice() : std::nullopt;
    if (!notice)
        return;
    const QString text = notice->lastSaved
                             ? tr("「%1」のフォルダには.viza.jsonが%2個あります。最後に保存した%3を読み込みました。")
                             : tr("「%1」のフォルダには.viza.jsonが%2個あります。名前順で最初の%3を読み込みました。");
    const QString shown =
        text.arg(QtEx::shownLine(model->displayName())).arg(notice->count).arg(QtEx::shownLine(notice->taken));
    qInfo().noquote() << "[MainContext::showVizaJsonNotice]" << shown;
    setUserMessage(shown, QString());
}

void MainContext::showQueuedErrorBox(const QString& text)
{
    d->pendingErrorBoxes.append(text);
    if (d->errorBoxOpen)
        return;
    d->errorBoxOpen = true;
    // The context may go while a box is open (its scene closed meanwhile).
    const QPointer<MainContext> alive(this);
    while (alive && !d->pendingErrorBoxes.isEmpty()) {
        const QString next = d->pendingErrorBoxes.takeFirst();
        showErrorMessageBox(next);
    }
    if (alive)
        d->errorBoxOpen = false;
}

void MainContext::onCurrentModelChanged(Model* model)
{
    emit editedDocumentChanged();
    emit currentModelIdChanged();
    resetParameterSettingsWindow();
    // One reload connection, to the current model only: a model that becomes current again
    // rebuilds its parameter window once per load, not once per time it was current.
    disconnect(d->currentModelReload);
    d->currentModelReload = {};
    if (model)
        d->currentModelReload = connect(model, &Model::vizaJsonLoaded, this, &MainContext::resetParameterSettingsWindow);
    Model* target = model && !model->isCollaborationLocked() ? model : nullptr;
    if (d->motionContext)
        d->motionContext->setModel(target);
    if (d->expressionContext)
        d->expressionContext->setModel(target);
}

void MainContext::onCollaborationExpired(ModelId id)
{
    qDebug() << "Collaboration model expired";
    Scene* scene = this->scene();
    if (!scene)
        return;
    scene->removeModelById(id);
    if (scene->modelCount(Framework::NonItems) == 0) {
        qDebug() << "Close empty scene";
        emit closeRequested();
    }
}

void MainContext::onItemRemoved(const ItemId& id)
{
    if (id.kind != Framework::SceneObject::ModelKind)
        return;
    const auto removed = static_cast<ModelId>(id.id);
    const auto modelOf = [](auto* context) -> ModelId {
        Model* model = context ? context->model() : nullptr;
        return model ? static_cast<ModelId>(model->id()) : -1;
    };
    if (d->itemMotionContext && modelOf(d->itemMotionContext.data()) == removed)
        d->itemMotionContext->setModel(nullptr);
    if (d->itemExpressionContext && modelOf(d->itemExpressionContext.data()) == removed)
        d->itemExpressionContext->setModel(nullptr);
    if (d->itemParameterSettingsContext && modelOf(d->itemParameterSettingsContext.data()) == removed) {
        delete d->itemParameterSettingsContext.data();
        d->itemParameterSettingsContext = nullptr;
        emit itemParameterSettingsContextChanged();
    }
}

void MainContext::onSourceError(int type, const QString& errorString)
{
    qWarning() << "sourceErrorOccured:" << type << errorString;
    QString message;
    switch (type) {
    case Model::Audio:
        message = tr("音声トラッキングの起動に失敗しました");
        break;
    case Model::Ai:
        message = tr("AI トラッキングの起動に失敗しました");
        break;
    default:
        message = tr("カメラの取得に失敗しました");
        break;
    }
    setUserMessage(message, QString());
}

// --- Derived flags ---

void MainContext::recomputeHasModel()
{
    Scene* scene = this->scene();
    setHasModel(scene && scene->hasModels());
}

void MainContext::recomputeHasLocalModel()
{
    bool local = false;
    if (Scene* scene = this->scene()) {
        for (Model* model : scene->models())
            local = local || !model->isCollaborationLocked();
    }
    setHasLocalModel(local);
}

void MainContext::recomputeHasItem()
{
    Scene* scene = this->scene();
    setHasItem(scene && scene->hasItems());
}

void MainContext::recomputeCurrentModelIsLocal()
{
    Scene* scene = this->scene();
    Model* model = scene ? scene->currentModel() : nullptr;
    setCurrentModelIsLocal(model && !model->isCollaborationLocked());
}

void MainContext::recomputeCurrentModelIsAi()
{
    Model* ai = d->core ? d->core->aiModel() : nullptr;
    Scene* scene = this->scene();
    setCurrentModelIsAi(ai && scene && scene->currentModel() == ai);
}

void MainContext::recomputeAiFlags()
{
    const bool exists = aiModelExists();
    if (exists != d->lastAiModelExists) {
        d->lastAiModelExists = exists;
        emit aiModelExistsChanged();
    }
    const bool inScene = sceneHasAiModel();
    if (inScene != d->lastSceneHasAiModel) {
        d->lastSceneHasAiModel = inScene;
        emit sceneHasAiModelChanged();
    }
}

} // namespace Vexalo::Orvena::Viza::Qml
