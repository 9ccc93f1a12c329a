// The model and item commands of a main window context: loading, replacing and saving models,
// adding items, the background, and the editor contexts of the current model and item model.
// Every invokable is a boundary: a standard exception (the scene's logic errors included) is
// caught and logged there and fails the one command.
#include <QColor>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QTimer>

#include <exception>
#include <optional>

#include "app/Clipboard.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/vizasettings/VizaSettings.h"
#include "online/rooms/CollaborationManager.h"
#include "qml/MainContextImpl.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

// The first line of a model load error's box for one record; empty for records that get none.
QString loadErrorHeading(const Ex::FileErrorInfo& info)
{
    switch (info.file) {
    case Ex::FileType::ModelJson:
        return MainContext::tr("[L001]model.jsonの読み込みに失敗しました\n");
    case Ex::FileType::Moc:
        if (info.error == Ex::FileErrorType::InvalidMocVersion)
            return MainContext::tr("[L004]未対応のmocバージョンです\n");
        return MainContext::tr("[L002]mocの読み込みに失敗しました\n");
    case Ex::FileType::Texture:
        return MainContext::tr("[L003]テクスチャの読み込みに失敗しました\n");
    default:
        return {};
    }
}

// A folder is an image sequence when it holds one readable picture that is no icon.
// Adds the item and gives the load errors' text when the scene refused it; an exception is
// logged under the caller's name.
std::optional<QString> addItemTo(Scene* scene, const QUrl& url, const char* caller)
{
    try {
        Scene::ItemResult result = scene->addItem(url);
        if (!result) {
            const QString text = QString::fromStdString(Ex::formatLoadErrors(result.error()));
            qCritical() << text;
            return text;
        }
    } catch (const std::exception& e) {
        qWarning() << caller << e.what();
    }
    return std::nullopt;
}

bool holdsImageSequence(const QString& folder)
{
    QDirIterator it(folder, QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (file.fileName().startsWith(QLatin1String("ico_")))
            continue;
        if (QImageReader(file.filePath()).canRead())
            return true;
    }
    return false;
}

// The live settings document of a framework model, at any depth.
Framework::VizaSettings* settingsOf(const Framework::Model* model)
{
    return model ? model->findChild<Framework::VizaSettings*>() : nullptr;
}

// The edited live settings documents of the scene, items' models included, in scene order.
QList<std::pair<Framework::Model*, Framework::VizaSettings*>> editedDocuments(Scene* scene)
{
    QList<std::pair<Framework::Model*, Framework::VizaSettings*>> edited;
    if (!scene)
        return edited;
    for (Framework::Model* model : scene->Framework::Scene::models()) {
        Framework::VizaSettings* settings = settingsOf(model);
        if (settings && settings->isEdited())
            edited.append({model, settings});
    }
    return edited;
}

// An id as QML passes it: a model number or an image number, else none.
std::optional<SceneObjectId> objectIdFromQml(qint64 number)
{
    if (isModelId(number))
        return modelObjectId(number);
    if (isImageId(number))
        return imageObjectId(number);
    return std::nullopt;
}

} // namespace

void MainContext::showModelLoadError(const Ex::ModelLoadError& error)
{
    for (const Ex::FileErrorInfo& info : error.errors) {
        const QString heading = loadErrorHeading(info);
        if (!heading.isEmpty())
            showQueuedErrorBox(heading + QString::fromStdString(info.toString()));
    }
}

Model* MainContext::addModel(const QUrl& url)
{
    try {
        Scene* scene = this->scene();
        if (!scene)
            throw std::runtime_error("No scene!");
        Scene::ModelResult result = scene->addModel(url);
        if (result) {
            emit sceneNameChanged();
            return *result;
        }
        showModelLoadError(result.error());
    } catch (const std::exception& e) {
        qWarning() << e.what();
        showQueuedErrorBox(tr("[L000]読み込みに失敗しました"));
    }
    return nullptr;
}

void MainContext::changeModel(const QUrl& url)
{
    Scene* scene = this->scene();
    Model* current = scene ? scene->currentModel() : nullptr;
    if (!current) {
        qDebug() << "Failed to change model! No current model!";
        addModel(url);
        return;
    }
    if (current->isCollaborationLocked()) {
        qDebug() << "Failed to change model! Other user model!";
        return;
    }
    try {
        const auto oldId = static_cast<ModelId>(current->id());
        const QUrl oldUrl = current->modelUrl();
        Scene::ModelResult result = scene->changeModel(oldId, url);
        if (!result) {
            showModelLoadError(result.error());
            // The scene loads before it swaps, so a failed change normally leaves the old model
            // in place; it is added again only when it is really gone.
            if (!scene->findModel(oldId))
                addModel(oldUrl);
            setUserMessage(tr("モデルの変更に失敗したため元のモデルに戻しました"), QString());
        } else if (CollaborationManager* room = d->core ? d->core->collaborationManager() : nullptr;
                   room && room->isCollaborating() && room->isParameterSource()
                   && room->parameterSourceModelId() == static_cast<qint64>(oldId)) {
            // The room shared the model just replaced: it gets the new one in its place.
            room->startParameterCollaboration(url);
        }
        emit sceneNameChanged();
    } catch (const std::exception& e) {
        qWarning() << e.what();
        showQueuedErrorBox(tr("[L000]読み込みに失敗しました"));
    }
}

void MainContext::setAiModel(const QUrl& url)
{
    try {
        Scene* scene = this->scene();
        if (scene && sceneHasAiModel())
            scene->removeModel(d->core->aiModel());
        if (Model* model = addModel(url); model && d->core) {
            d->core->setAiModel(model);
            if (d->core->aiModel() == model)
                emit aiModelChosen();
        }
    } catch (const std::exception& e) {
        qWarning() << "[MainContext::setAiModel]" << e.what();
    }
}

void MainContext::addItem(const QString& urlString)
{
    if (urlString.isEmpty()) {
        qWarning() << "Invalid URL!!" << urlString;
        return;
    }
    const QUrl url = QUrl::fromUserInput(urlString);
    Settings* settings = d->core ? d->core->settings() : nullptr;
    if (!settings || settings->itemIndex(url.toLocalFile()) < 0) {
        qWarning() << "Unregistered URL!!" << urlString;
        return;
    }
    Scene* scene = this->scene();
    if (!scene) {
        qWarning() << "Failed to add item!! No current scene!!";
        return;
    }
    if (std::optional<QString> failure = addItemTo(scene, url, "[MainContext::addItem]"))
        showQueuedErrorBox(tr("[E200]アイテムの追加に失敗しました。 %1").arg(*failure));
}

void MainContext::addTemporaryItem(const QUrl& url)
{
    if (url.isEmpty()) {
        qWarning() << "Invalid URL!!" << url;
        return;
    }
    qInfo() << "[MainContext::addTemporaryItem]" << url;
    const QString path = url.toLocalFile();
    if (QFileInfo(path).isDir() && !holdsImageSequence(path)) {
        showQueuedErrorBox(tr("配置に失敗しました。対応したフォーマットの連番画像のフォルダを指定してください。"));
        return;
    }
    Scene* scene = this->scene();
    if (!scene) {
        qWarning() << "Failed to add item!! No current scene!!";
        return;
    }
    if (std::optional<QString> failure = addItemTo(scene, url, "[MainContext::addTemporaryItem]"))
        showQueuedErrorBox(tr("[E200]アイテムの追加に失敗しました。 %1").arg(*failure));
}

void MainContext::refuseDroppedFiles(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return;
    QStringList names;
    bool archive = false;
    for (const QUrl& url : urls) {
        const QString name = QFileInfo(url.isLocalFile() ? url.toLocalFile() : url.path()).fileName();
        archive = archive || name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
        names.append(name.isEmpty() ? url.toDisplayString() : name);
    }
    qWarning() << "[MainContext::refuseDroppedFiles] Refused:" << urls;
    const QString reason =
        archive ? tr("ZIPファイルはそのままでは配置できません。展開して、中のmodel3.jsonをドロップしてください。")
                : tr("このファイルは配置できません。画像（jpg、png、gif）、model3."
                     "json、連番画像のフォルダをドロップしてください。");
    // A turn later: the drop ends first, and the program it came from is not kept waiting on the box.
    const QString text = reason + QStringLiteral("\n\n") + names.join(QLatin1Char('\n'));
    QTimer::singleShot(0, this, [this, text] { showQueuedErrorBox(text); });
}

void MainContext::saveVizaSettings()
{
    Scene* scene = this->scene();
    Model* model = scene ? scene->currentModel() : nullptr;
    if (!model) {
        qWarning() << "Failed to save!";
        return;
    }
    try {
        model->saveVizaJson();
        emit motionContextChanged();
        emit expressionContextChanged();
        if (d->parameterSettingsContext)
            d->parameterSettingsContext->saveCurveBaselines();
        setUserMessage(tr("モデル設定を保存しました"), QString());
    } catch (const std::exception& e) {
        qWarning() << e.what();
        showQueuedErrorBox(tr("保存に失敗しました"));
    }
}

void MainContext::saveMultiVizaSettings(const QList<int>& sceneObjectIds)
{
    if (sceneObjectIds.isEmpty()) {
        qWarning() << "Failed to save! ID is empty!!";
        return;
    }
    Scene* scene = this->scene();
    for (int number : sceneObjectIds) {
        const std::optional<SceneObjectId> id = objectIdFromQml(number);
        Model* model = nullptr;
        if (scene && id) {
            model = id->kind == Framework::SceneObject::ModelKind ? scene->findModel(number) : nullptr;
            if (!model) {
                Item* item = scene->findItem(*id);
                model = item ? item->model() : nullptr;
            }
        }
        if (!model) {
            qDebug() << sceneObjectIds;
            qWarning() << "Invalid ID!!" << number;
            continue;
        }
        Framework::VizaSettings* settings = settingsOf(model);
        if (!settings || !settings->isEdited()) {
            qWarning() << "No edit viza.json!" << model->name();
            continue;
        }
        qDebug() << "save" << settings->filePath();
        try {
            model->saveVizaJson();
        } catch (const std::exception& e) {
            // One document that cannot be written leaves the others to be saved.
            qWarning() << "[MainContext::saveMultiVizaSettings]" << e.what();
        }
    }
}

bool MainContext::sceneEdited() const
{
    return !editedDocuments(scene()).isEmpty();
}

QList<int> MainContext::editedVizaSettingsIds() const
{
    QList<int> ids;
    for (const auto& [model, settings] : editedDocuments(scene())) {
        const int id = static_cast<int>(static_cast<quint32>(model->id()));
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QStringList MainContext::editedVizaSettingsFiles() const
{
    QStringList files;
    for (const auto& [model, settings] : editedDocuments(scene())) {
        const QString path = settings->filePath();
        if (!files.contains(path, Qt::CaseSensitive))
            files.append(path);
    }
    return files;
}

QStringList MainContext::editedVizaSettingsMessages() const
{
    QStringList messages;
    for (const auto& [model, settings] : editedDocuments(scene())) {
        auto* live = qobject_cast<Model*>(model);
        const QString name = live ? live->name() : QString();
        const QString file = QFileInfo(settings->filePath()).fileName();
        const QString text = name.isEmpty() ? QStringLiteral("%1").arg(file) : QStringLiteral("%1 (%2)").arg(file, name);
        if (!messages.contains(text))
            messages.append(text);
    }
    return messages;
}

void MainContext::setBackgroundColor(const QColor& color)
{
    if (Scene* scene = this->scene()) {
        scene->setBackgroundMode(Scene::BackgroundMode::Color);
        scene->setBackgroundColor(color);
    }
}

void MainContext::setBackgroundImageUrl(const QUrl& url)
{
    Scene* scene = this->scene();
    if (!scene || !fileExists(url))
        return;
    scene->setBackgroundMode(Scene::BackgroundMode::Image);
    scene->setBackgroundImage(url.toLocalFile());
}

void MainContext::setBackgroundInvisible()
{
    if (Scene* scene = this->scene())
        scene->setBackgroundMode(Scene::BackgroundMode::Transparent);
}

void MainContext::setCurrentItemModelId(int modelId)
{
    qDebug() << "setCurrentItemModelId" << modelId;
    const std::optional<SceneObjectId> id = objectIdFromQml(modelId);
    if (!id) {
        qWarning() << "Invalid model ID!!" << modelId;
        return;
    }
    d->currentItemModelId = modelId;
    Scene* scene = this->scene();
    auto* model = qobject_cast<Model*>(findObjectById(scene, *id));
    resetItemParameterSettingsWindow();
    if (d->itemMotionContext) {
        d->itemMotionContext->setModel(model);
    } else {
        d->itemMotionContext = new MotionContext(scene, model, this);
        emit itemMotionContextChanged();
    }
    if (d->itemExpressionContext) {
        d->itemExpressionContext->setModel(model);
    } else {
        d->itemExpressionContext = new ExpressionContext(scene, model, this);
        emit itemExpressionContextChanged();
    }
}

void MainContext::resetParameterSettingsWindow()
{
    qDebug() << "reset animation settings window";
    if (ParameterSettingsContext* old = d->parameterSettingsContext) {
        // QML bindings may still hold it until the event loop runs.
        old->setParent(nullptr);
        old->deleteLater();
    }
    Scene* scene = this->scene();
    if (Model* model = scene ? scene->currentModel() : nullptr)
        d->parameterSettingsContext = new ParameterSettingsContext(model, d->core ? d->core->clipboard() : nullptr, this);
    emit parameterSettingsContextChanged();
}

void MainContext::resetItemParameterSettingsWindow()
{
    qDebug() << "reset item parameter settings window" << d->currentItemModelId;
    if (ParameterSettingsContext* old = d->itemParameterSettingsContext) {
        old->setParent(nullptr);
        old->deleteLater();
    }
    Scene* scene = this->scene();
    const std::optional<SceneObjectId> id = objectIdFromQml(d->currentItemModelId);
    Item* item = scene && id ? scene->findItem(*id) : nullptr;
    if (!item) {
        qDebug() << "no item";
        return;
    }
    if (Model* model = item->model()) {
        d->itemParameterSettingsContext = new ParameterSettingsContext(model, d->core ? d->core->clipboard() : nullptr, this);
        emit itemParameterSettingsContextChanged();
        return;
    }
    qWarning() << "Failed to find Model class!";
    try {
        qWarning() << "Not Vexalo model!" << static_cast<qint64>(item->sceneObjectId().id);
    } catch (const std::exception& e) {
        qWarning() << "[MainContext::resetItemParameterSettingsWindow]" << e.what();
    }
}

} // namespace Vexalo::Orvena::Viza::Qml
