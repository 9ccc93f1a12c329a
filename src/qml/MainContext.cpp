#include "qml/MainContext.h"
#include "qml/MainContextCanvas.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QFileInfo>
#include <QQuickItem>

#include "app/Clipboard.h"
#include "core/CoreParts.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/rendering/RhiTextureItem.h"
#include "framework/vizasettings/VizaSettings.h"
#include "framework/rendering/SceneRenderer.h"
#include "qml/MainContextImpl.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace Rendering = Framework::Rendering;

namespace {

// A participant's model shows the participant's name; otherwise the model's own name, else
// where it came from.
QString modelDisplayName(Model* model, VizaCore* core)
{
    if (!model)
        return {};
    if (model->trackingSourceType() == 2 && core) {
        if (CollaborationManagerPort* room = core->collaborationManagerPort()) {
            const int index = room->indexOfUser(model->collaborationUserNo());
            if (index >= 0)
                return room->userName(index);
        }
    }
    const QString name = model->name();
    if (!name.isEmpty())
        return name;
    const QUrl url = model->url();
    if (url.isEmpty())
        return {};
    if (url.isLocalFile())
        return QFileInfo(url.toLocalFile()).fileName();
    return url.toString();
}

} // namespace

int showErrorMessageBox(const QString& text)
{
    return QtEx::showMessageBox(
        {QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, /*textSelectable=*/true});
}

QObject* findObjectById(const Framework::Scene* scene, const SceneObjectId& id)
{
    return scene ? scene->findObjectById(id) : nullptr;
}

MainContext::MainContext(VizaCore* core, SceneId sceneId, InputSettings* input, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->id = sceneId;
    d->core = core;
    d->input = input;
    Scene* scene = this->scene();
    setUpCanvas();

    d->vcam = new VCam::VCam(this);
    d->cameraContext = new CameraContext(scene, input, this);
    d->mocopiSceneContext = new MocopiSceneContext(scene, this);
    d->effectContext = new EffectContext(core, static_cast<quint64>(sceneId), this);
    Model* current = scene ? scene->currentModel() : nullptr;
    d->motionContext = new MotionContext(scene, current, this);
    d->expressionContext = new ExpressionContext(scene, current, this);
    d->sceneModelContext = new SceneModelContext(core, static_cast<quint64>(sceneId), this);
    d->sceneContext = new SceneContext(core, sceneId, this);
    d->motionRecorder = new MotionRecorderContext(core, static_cast<quint64>(sceneId), this);
    d->sceneObjectContext = new SceneObjectContext(core, sceneId, this);
    d->pipeManager = new PipeManager(sceneId, this);
    d->recorder = new Recorder(core, sceneId, this);

    connectCameraResetShortcuts();
    if (current) {
        d->parameterSettingsContext = new ParameterSettingsContext(current, core ? core->clipboard() : nullptr, this);
        d->currentModelReload = connect(current, &Model::vizaJsonLoaded, this, &MainContext::resetParameterSettingsWindow);
    }
    connectScene(scene);
    connectSettingsAndSubContexts(scene);
    computeInitialFlags(scene);
    connectDerivedFlags(scene);
    d->lastAiModelExists = aiModelExists();
    d->lastSceneHasAiModel = sceneHasAiModel();
    connectMessagesAndRecording(scene);

    Settings* settings = core ? core->settings() : nullptr;
    if (sceneId == 0 && settings && settings->virtualCameraOnStartUp())
        d->vcam->setActive(true);
}

MainContext::~MainContext() = default;

// --- Window and life cycle ---

int MainContext::id() const
{
    return isSceneId(d->id) ? static_cast<int>(d->id) : -1;
}

QString MainContext::contextName() const
{
    return QStringLiteral("MainContext%1").arg(id());
}

QString MainContext::description() const
{
    return sceneName();
}

QString MainContext::title() const
{
    return QCoreApplication::applicationName();
}

Scene* MainContext::scene() const
{
    return d->core ? d->core->scene(d->id) : nullptr;
}

VizaCore* MainContext::vizaCore() const
{
    return d->core;
}

void MainContext::close()
{
    if (d->closedOnce)
        return;
    d->closedOnce = true;
    qDebug() << "Close Scene" << sceneName();
    if (d->sceneView)
        delete d->sceneView.data();
    if (d->sceneItem)
        delete d->sceneItem.data();
    // Before the scene goes: who hears of the close still asks what the scene showed (the
    // participant of its current model), which a removed scene no longer answers.
    emit closed();
    Scene* scene = this->scene();
    if (!d->core || !scene || !d->core->removeScene(scene))
        qWarning() << "Failed to close scene!";
    deleteLater();
}

void MainContext::quit()
{
    QCoreApplication::quit();
}

void MainContext::setCurrentScene()
{
    if (d->core && scene())
        d->core->setCurrentSceneId(d->id);
}

bool MainContext::isCurrent() const
{
    Scene* current = d->core ? d->core->currentScene() : nullptr;
    return scene() == current;
}

bool MainContext::fileExists(const QUrl& url) const
{
    return url.isLocalFile() && QFileInfo::exists(url.toLocalFile());
}

QPoint MainContext::cursorPos() const
{
    return QCursor::pos();
}

// --- Properties ---

QString MainContext::sceneName() const
{
    QStringList parts{QString::number(d->id)};
    if (Scene* scene = this->scene()) {
        const QList<Model*> models = scene->models();
        if (!models.isEmpty())
            parts.append(modelDisplayName(models.first(), d->core));
    }
    parts.append(QCoreApplication::applicationName());
    parts.append(QCoreApplication::applicationVersion());
    return parts.join(QLatin1Char(' '));
}

QString MainContext::modelName() const
{
    Scene* scene = this->scene();
    return scene ? modelDisplayName(scene->currentModel(), d->core) : QString();
}

int MainContext::currentModelId() const
{
    Scene* scene = this->scene();
    Model* model = scene ? scene->currentModel() : nullptr;
    return model ? static_cast<int>(static_cast<quint32>(model->id())) : -1;
}

bool MainContext::editedDocument() const
{
    Scene* scene = this->scene();
    Model* model = scene ? scene->currentModel() : nullptr;
    return model && model->findChild<Framework::VizaSettings*>() && model->isVizaJsonEdited();
}

void MainContext::startRecord()
{
    if (!d->recorder)
        return;
    qDebug() << "startRecord";
    d->recorder->start();
}

void MainContext::stopRecord()
{
    if (!d->recorder)
        return;
    qDebug() << "stopRecord";
    d->recorder->stop();
}

bool MainContext::recording() const
{
    return d->recorder && d->recorder->state() != Recorder::Idle;
}

bool MainContext::finalizing() const
{
    return d->recorder && d->recorder->state() == Recorder::Stopping;
}

QString MainContext::userMessage() const
{
    return d->userMessage;
}

QString MainContext::userMessageLink() const
{
    return d->userMessageLink;
}

void MainContext::setUserMessage(const QString& message, const QString& link)
{
    d->userMessage = message;
    d->userMessageLink = link;
    emit userMessageChanged(message);
    emit userMessageLinkChanged(link);
}

void MainContext::setUserMessageText(const QString& message)
{
    setUserMessage(message, QString());
}

MaintenanceTool* MainContext::maintenanceTool() const
{
    return d->core ? d->core->maintenanceTool() : nullptr;
}

namespace {

// Stores and tells only a real change.
template <class Signal>
void setFlag(MainContext* context, bool& member, bool value, Signal signal)
{
    if (member == value)
        return;
    member = value;
    emit(context->*signal)();
}

} // namespace

bool MainContext::hasModel() const
{
    return d->hasModel;
}

void MainContext::setHasModel(bool value)
{
    setFlag(this, d->hasModel, value, &MainContext::hasModelChanged);
}

bool MainContext::hasLocalModel() const
{
    return d->hasLocalModel;
}

void MainContext::setHasLocalModel(bool value)
{
    setFlag(this, d->hasLocalModel, value, &MainContext::hasLocalModelChanged);
}

bool MainContext::hasItem() const
{
    return d->hasItem;
}

void MainContext::setHasItem(bool value)
{
    setFlag(this, d->hasItem, value, &MainContext::hasItemChanged);
}

bool MainContext::currentModelIsLocal() const
{
    return d->currentModelIsLocal;
}

void MainContext::setCurrentModelIsLocal(bool value)
{
    setFlag(this, d->currentModelIsLocal, value, &MainContext::currentModelIsLocalChanged);
}

bool MainContext::sceneHasAiModel() const
{
    Model* ai = d->core ? d->core->aiModel() : nullptr;
    Scene* scene = this->scene();
    return ai && scene && ai->scene() == scene;
}

bool MainContext::aiModelExists() const
{
    return d->core && d->core->aiModel();
}

bool MainContext::currentModelIsAi() const
{
    return d->currentModelIsAi;
}

void MainContext::setCurrentModelIsAi(bool value)
{
    setFlag(this, d->currentModelIsAi, value, &MainContext::currentModelIsAiChanged);
}

int MainContext::currentModelCollaborationUserNo() const
{
    Scene* scene = this->scene();
    Model* model = scene ? scene->currentModel() : nullptr;
    return model ? model->participantUserNo() : -1;
}

// --- Sub-contexts ---

namespace {

// Stores and tells only another object.
template <class T, class Signal>
void setContext(MainContext* context, QPointer<T>& member, T* value, Signal signal)
{
    if (member.data() == value)
        return;
    member = value;
    emit(context->*signal)();
}

} // namespace

VCam::VCam* MainContext::vcam() const
{
    return d->vcam;
}

CameraContext* MainContext::cameraContext() const
{
    return d->cameraContext;
}

MocopiSceneContext* MainContext::mocopiSceneContext() const
{
    return d->mocopiSceneContext;
}

EffectContext* MainContext::effectContext() const
{
    return d->effectContext;
}

MotionContext* MainContext::motionContext() const
{
    return d->motionContext;
}

void MainContext::setMotionContext(MotionContext* context)
{
    setContext(this, d->motionContext, context, &MainContext::motionContextChanged);
}

MotionContext* MainContext::itemMotionContext() const
{
    return d->itemMotionContext;
}

void MainContext::setItemMotionContext(MotionContext* context)
{
    setContext(this, d->itemMotionContext, context, &MainContext::itemMotionContextChanged);
}

ExpressionContext* MainContext::expressionContext() const
{
    return d->expressionContext;
}

void MainContext::setExpressionContext(ExpressionContext* context)
{
    setContext(this, d->expressionContext, context, &MainContext::expressionContextChanged);
}

ExpressionContext* MainContext::itemExpressionContext() const
{
    return d->itemExpressionContext;
}

void MainContext::setItemExpressionContext(ExpressionContext* context)
{
    setContext(this, d->itemExpressionContext, context, &MainContext::itemExpressionContextChanged);
}

ParameterSettingsContext* MainContext::parameterSettingsContext() const
{
    return d->parameterSettingsContext;
}

void MainContext::setParameterSettingsContext(ParameterSettingsContext* context)
{
    setContext(this, d->parameterSettingsContext, context, &MainContext::parameterSettingsContextChanged);
}

ParameterSettingsContext* MainContext::itemParameterSettingsContext() const
{
    return d->itemParameterSettingsContext;
}

void MainContext::setItemParameterSettingsContext(ParameterSettingsContext* context)
{
    setContext(this, d->itemParameterSettingsContext, context, &MainContext::itemParameterSettingsContextChanged);
}

SceneModelContext* MainContext::sceneModelContext() const
{
    return d->sceneModelContext;
}

void MainContext::setSceneModelContext(SceneModelContext* context)
{
    setContext(this, d->sceneModelContext, context, &MainContext::sceneModelContextChanged);
}

SceneContext* MainContext::sceneContext() const
{
    return d->sceneContext;
}

MotionRecorderContext* MainContext::motionRecorder() const
{
    return d->motionRecorder;
}

SceneObjectContext* MainContext::sceneObjectContext() const
{
    return d->sceneObjectContext;
}

} // namespace Vexalo::Orvena::Viza::Qml
