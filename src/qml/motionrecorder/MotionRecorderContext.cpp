#include "qml/motionrecorder/MotionRecorderContext.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <optional>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTimer>

#include "actions/ModelActions.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/model/Parameter.h"
#include "online/account/UrlOpener.h"
#include "output/motionrecorder/BezierFit.h"
#include "output/motionrecorder/CurveReduction.h"
#include "output/motionrecorder/MotionData.h"
#include "output/motionrecorder/MotionJsonWriter.h"
#include "output/motionrecorder/RecordedMotion.h"
#include "qml/motionrecorder/AnalysisProgress.h"
#include "qml/motionrecorder/ModelList.h"
#include "qml/motionrecorder/ParameterList.h"
#include "qtex/Dialogs.h"
#include "qtex/MediaFileDecoder.h"
#include "qtex/MediaFileHandler.h"
#include "tracking/FaceParameters.h"
#include "tracking/SourceAdjuster.h"
#include "tracking/audio/LipSyncManager.h"
#include "tracking/camera/FaceTrackingInterface.h"

namespace Vexalo::Orvena::Viza::Qml {

using namespace MotionRecorder;

namespace {

// Where a take is saved first: beside the motions of the model it was recorded from (its
// "motions" folder as models are laid out), else in the model's folder; the home folder for a
// model without a folder of its own on this disk.
QString takeFolder(const Model* model)
{
    const auto onDisk = [](const QString& folder) {
        return !folder.isEmpty() && !folder.startsWith(QLatin1Char(':')) && QFileInfo(folder).isDir();
    };
    if (model) {
        for (const MotionAction* action : model->motionActions()) {
            const QString folder = QFileInfo(action->path()).absolutePath();
            if (QFileInfo(action->path()).isAbsolute() && onDisk(folder))
                return folder;
        }
        const QString home = QDir::cleanPath(model->homeDir());
        if (onDisk(home)) {
            const QString motions = QDir(home).filePath(QStringLiteral("motions"));
            return onDisk(motions) ? motions : home;
        }
    }
    return QDir::homePath();
}

bool isModelId(qint64 id)
{
    return id >= 10000 && id <= 19999;
}

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int frameInterval(VizaCore* core)
{
    Settings* settings = core ? core->settings() : nullptr;
    return settings ? settings->animationFrameInterval() : 16;
}

qint64 systemTicks()
{
    return QDateTime::currentMSecsSinceEpoch() * 10'000;
}

// The live core stays suspended only while this lives, however the analysis ends.
class UpdateSuspension
{
public:
    explicit UpdateSuspension(VizaCore* live)
        : core(live)
    {
        if (core)
            core->setUpdateSuspended(true);
    }
    ~UpdateSuspension()
    {
        if (VizaCore* live = core)
            live->setUpdateSuspended(false);
    }
    UpdateSuspension(const UpdateSuspension&) = delete;
    UpdateSuspension& operator=(const UpdateSuspension&) = delete;

private:
    QPointer<VizaCore> core;
};

} // namespace

// Plays the take on its model through override values, which the model's update applies
// after every other source of a parameter's value.
struct MotionRecorderContext::Playback
{
    explicit Playback(Impl* owner)
        : impl(owner)
    {}

    bool prepare(int entryIndex);
    void start(int row, int entryIndex);
    void pause();
    void tick();
    void onEndReached(qint64 now);
    bool applyFittedCurve(Model& model, std::size_t entry, double t);
    bool applyRecordedCurve(Model& model, std::size_t entry, qint64 t);
    void applyInterpolated(Model& model, const RecordedPoint& a, const RecordedPoint& b, qint64 t, int index);
    bool applyEntry(Model& model, std::size_t entry, qint64 t, bool withFit)
    {
        return withFit ? applyFittedCurve(model, entry, static_cast<double>(t)) : applyRecordedCurve(model, entry, t);
    }
    void applyAt(int ms);
    void seek(int ms);
    void stop();
    void resetAllParameters();
    int durationMs() const;
    std::optional<qint64> firstTimeMs() const;
    bool fitted() const;
    void anchor(qint64 now);

    Impl* impl;
    std::unique_ptr<QTimer> timer;
    bool playing = false;
    qint64 modelId = -1;
    std::vector<RecordedCurve> curveCopies;
    qint64 startTimeNs = 0;
    int curveIndex = -1;
    int displayIndex = -1;
    bool useFittedCurves = false;
    int positionMs = 0;
    bool looping = false;
    float speed = 1.0f;
};

struct MotionRecorderContext::Impl
{
    Impl(MotionRecorderContext* context, VizaCore* liveCore, quint64 scene)
        : self(context),
          core(liveCore),
          sceneId(scene),
          playback(this)
    {}

    qint64 now() const { return clock ? clock() : steadyNowNs(); }
    Model* selectedModel() const
    {
        VizaCore* live = core;
        return live && isModelId(selectedModelId) ? live->model(static_cast<ModelId>(selectedModelId)) : nullptr;
    }
    int entryIndex(int row) const { return row < 0 || !parameterList ? row : parameterList->entryIndex(row); }
    void startElapsedTimer();
    void selectSceneCurrentModel();
    void fitBezierCurves()
    {
        if (take)
            MotionRecorder::fitBezierCurves(*take, smoothing);
    }
    // One sample of every parameter of the take, with the plateau rule. The model's parameters
    // are found by id once per take and model, not at every frame.
    const std::vector<Framework::Parameter*>& parametersOf(Model& model)
    {
        const std::vector<RecorderParameter>& parameters = take->parameters;
        if (sampledModel != &model || sampledTake != take.get() || sampled.size() != parameters.size()) {
            sampled.clear();
            for (const RecorderParameter& entry : parameters)
                sampled.emplace_back(model.parameter(entry.id));
            sampledModel = &model;
            sampledTake = take.get();
        }
        return sampled;
    }
    void sample(Model& model, qint64 t)
    {
        std::vector<RecordedCurve>& curves = take->curves;
        const std::vector<RecorderParameter>& parameters = take->parameters;
        const std::vector<Framework::Parameter*>& sampled = parametersOf(model);
        if (curves.size() < parameters.size()) {
            const std::size_t from = curves.size();
            curves.resize(parameters.size());
            for (std::size_t i = from; i < parameters.size(); ++i)
                curves[i].id = parameters[i].id;
        }
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const Framework::Parameter* parameter = sampled[i];
            appendSample(curves[i], t, parameter ? parameter->value() : 0.0f);
        }
    }
    void stopOrReset()
    {
        if (playback.playing)
            playback.stop();
        else
            playback.resetAllParameters();
    }

    QPointer<MotionRecorderContext> self;
    QPointer<VizaCore> core;
    quint64 sceneId;
    std::unique_ptr<ModelList> modelList;
    std::unique_ptr<ParameterList> parameterList;
    qint64 selectedModelId = -1;
    bool recording = false;
    std::unique_ptr<RecordedMotion> take;
    QMetaObject::Connection samplingConnection;
    qint64 recordingStartNs = 0;
    float smoothing = 0.5f;
    bool useBezierCurves = true;
    bool exportPhysicsParameters = true;
    int recordingElapsedTimeMs = 0;
    std::unique_ptr<QTimer> elapsedTimer;
    Playback playback;
    QString videoPath;
    bool muted = true;
    std::unique_ptr<QtEx::MediaFileHandler> mediaFileHandler;
    std::function<qint64()> clock;
    // Valid while sampledModel is the model sampled: a model's parameters live as long as it.
    std::vector<Framework::Parameter*> sampled;
    QPointer<Model> sampledModel;
    const RecordedMotion* sampledTake = nullptr;
    // The nested loop of a running analysis, ended when the context goes.
    QEventLoop* analysisLoop = nullptr;
    // The context of the analysis' handlers: deleting it ends every one of them.
    QPointer<QObject> analysisReceiver;
};

void MotionRecorderContext::Impl::startElapsedTimer()
{
    if (!elapsedTimer && self) {
        elapsedTimer = std::make_unique<QTimer>();
        elapsedTimer->setInterval(100);
        QObject::connect(elapsedTimer.get(), &QTimer::timeout, self, &MotionRecorderContext::updateElapsedTime);
    }
    if (elapsedTimer)
        elapsedTimer->start();
}

void MotionRecorderContext::Impl::selectSceneCurrentModel()
{
    VizaCore* live = core;
    if (!live || !self)
        return;
    Scene* scene = live->scene(static_cast<SceneId>(sceneId));
    if (Model* current = scene ? scene->currentModel() : nullptr)
        self->selectModel(static_cast<int>(current->id()));
}

MotionRecorderContext::MotionRecorderContext(VizaCore* core, quint64 sceneId, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>(this, core, sceneId))
{
    d->modelList = std::make_unique<ModelList>(core, sceneId);
    d->parameterList = std::make_unique<ParameterList>(this);
    d->selectSceneCurrentModel();
    connect(d->modelList.get(), &ModelList::modelsUpdated, this, [this] {
        VizaCore* live = d->core;
        Scene* scene = live ? live->scene(static_cast<SceneId>(d->sceneId)) : nullptr;
        if (isModelId(d->selectedModelId) && scene && scene->findModel(static_cast<ModelId>(d->selectedModelId)))
            return;
        if (d->recording)
            stop();
        d->selectSceneCurrentModel();
    });
    if (Settings* settings = core ? core->settings() : nullptr)
        connect(settings, &Settings::animationFpsChanged, this, &MotionRecorderContext::animationFpsChanged);
}

MotionRecorderContext::~MotionRecorderContext()
{
    // Overrides left by a playing or paused take would hold the model in the recorded pose.
    d->self = nullptr;
    if (d->analysisLoop)
        d->analysisLoop->quit();
    delete d->analysisReceiver;
    d->mediaFileHandler.reset();
    d->playback.timer.reset();
    d->playback.resetAllParameters();
}

quint64 MotionRecorderContext::id() const
{
    return d->sceneId;
}

const RecordedMotion* MotionRecorderContext::take() const
{
    return d->take.get();
}

void MotionRecorderContext::setClockForTesting(std::function<qint64()> nowNs)
{
    d->clock = std::move(nowNs);
}

bool MotionRecorderContext::recording() const
{
    return d->recording;
}

bool MotionRecorderContext::hasData() const
{
    return d->take && d->take->hasData();
}

QAbstractListModel* MotionRecorderContext::modelList() const
{
    return d->modelList.get();
}

QAbstractListModel* MotionRecorderContext::parameterList() const
{
    return d->parameterList.get();
}

int MotionRecorderContext::selectedModelId() const
{
    return static_cast<int>(d->selectedModelId);
}

float MotionRecorderContext::smoothing() const
{
    return d->smoothing;
}

void MotionRecorderContext::setSmoothing(float value)
{
    if (value >= 1.0f)
        value = 1.0f;
    if (value < 0.0f)
        value = 0.0f;
    if (value == d->smoothing)
        return;
    d->smoothing = value;
    if (d->take && !d->recording && value > 0.0f)
        d->fitBezierCurves();
    emit smoothingChanged(value);
}

bool MotionRecorderContext::useBezierCurves() const
{
    return d->useBezierCurves;
}

void MotionRecorderContext::setUseBezierCurves(bool value)
{
    if (value == d->useBezierCurves)
        return;
    d->useBezierCurves = value;
    emit useBezierCurvesChanged(value);
}

bool MotionRecorderContext::exportPhysicsParameters() const
{
    return d->exportPhysicsParameters;
}

void MotionRecorderContext::setExportPhysicsParameters(bool value)
{
    if (value == d->exportPhysicsParameters)
        return;
    d->exportPhysicsParameters = value;
    emit exportPhysicsParametersChanged(value);
}

int MotionRecorderContext::recordingElapsedTimeMs() const
{
    return d->recordingElapsedTimeMs;
}

int MotionRecorderContext::animationFps() const
{
    VizaCore* live = d->core;
    Settings* settings = live ? live->settings() : nullptr;
    return settings ? settings->animationFps() : 0;
}

void MotionRecorderContext::selectModel(int modelId)
{
    VizaCore* live = d->core;
    if (!live)
        return;
    d->stopOrReset();
    if (d->recording) {
        qDebug() << "Cannot change model while recording";
        return;
    }
    Model* model = live->model(static_cast<ModelId>(modelId));
    if (!model) {
        qDebug() << "Model not found:" << modelId;
        return;
    }
    d->selectedModelId = modelId;
    auto take = std::make_unique<RecordedMotion>();
    const int count = model->parameterCount();
    take->parameters.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        Framework::Parameter* parameter = model->parameterAt(i);
        if (!parameter)
            continue;
        take->indexById.insert(parameter->id(), static_cast<int>(take->parameters.size()));
        take->parameters.push_back({parameter->id(), parameter->name(), parameter->minimumValue(),
                                    parameter->maximumValue(), parameter->defaultValue(),
                                    parameter->isPhysicsOutput()});
    }
    d->take = std::move(take);
    d->parameterList->reload();
    emit hasDataChanged(hasData());
    emit selectedModelIdChanged(modelId);
}

void MotionRecorderContext::start()
{
    if (d->recording)
        stop();
    if (!d->take || !d->selectedModel()) {
        qDebug() << "No model selected";
        return;
    }
    d->stopOrReset();
    const bool hadData = hasData();
    d->take->curves.clear();
    d->recordingStartNs = d->now();
    VizaCore* live = d->core;
    if (!d->videoPath.isEmpty()) {
        qInfo() << "motion recorder(video) start:" << d->videoPath;
        Model* model = d->selectedModel();
        if (!model)
            return;
        model->setVideoFile(d->videoPath);
        LipSyncManager* lipSync = live->lipSyncManager();
        if (lipSync && lipSync->lipSyncEnabled() && d->mediaFileHandler && d->mediaFileHandler->hasAudio()) {
            qDebug() << "Start lip sync listening for video recording";
            lipSync->startWithFile(d->videoPath);
        }
        if (d->mediaFileHandler)
            d->mediaFileHandler->play();
        else
            qWarning() << "MediaFileHandler is null.";
    }
    d->samplingConnection = connect(live, &VizaCore::updated, this, &MotionRecorderContext::sampleFrame);
    d->recording = true;
    d->recordingElapsedTimeMs = 0;
    emit recordingChanged(true);
    emit recordingElapsedTimeMsChanged(0);
    d->startElapsedTimer();
    if (hasData() != hadData)
        emit hasDataChanged(hasData());
    qDebug() << "motion recorder start";
}

void MotionRecorderContext::sampleFrame()
{
    VizaCore* live = d->core;
    if (!d->self || !live || !d->take || !d->recording)
        return;
    Model* model = d->selectedModel();
    if (!model)
        return;
    const qint64 t = (d->now() - d->recordingStartNs) / 1'000'000;
    const std::vector<RecordedCurve>& curves = d->take->curves;
    const bool firstSample = curves.empty() || curves.front().points.empty();
    d->sample(*model, t);
    if (firstSample && !curves.empty() && !curves.front().points.empty())
        emit hasDataChanged(true);
}

void MotionRecorderContext::updateElapsedTime()
{
    if (!d->recording) {
        if (d->elapsedTimer)
            d->elapsedTimer->stop();
        return;
    }
    const int ms = static_cast<int>((d->now() - d->recordingStartNs) / 1'000'000);
    if (ms == d->recordingElapsedTimeMs)
        return;
    d->recordingElapsedTimeMs = ms;
    if (d->self)
        emit recordingElapsedTimeMsChanged(ms);
}

void MotionRecorderContext::stop()
{
    if (!d->recording)
        return;
    disconnect(d->samplingConnection);
    if (!d->videoPath.isEmpty()) {
        if (d->mediaFileHandler)
            d->mediaFileHandler->stop();
        else
            qWarning() << "MediaFileHandler is null.";
    }
    if (d->elapsedTimer)
        d->elapsedTimer->stop();
    d->recording = false;
    emit recordingChanged(false);
    if (d->take && d->smoothing > 0.0f)
        d->fitBezierCurves();
    d->parameterList->uncheckUnchanged();
    emit hasDataChanged(hasData());
    qDebug() << "motion recorder stop";
}

QVariantList MotionRecorderContext::getParameterDataOriginal(int parameterIndex)
{
    const int e = d->entryIndex(parameterIndex);
    if (e < 0) {
        qDebug() << "getParameterDataOriginal: invalid displayIndex" << parameterIndex;
        return {};
    }
    if (!d->take || static_cast<std::size_t>(e) >= d->take->parameters.size()) {
        qDebug() << "getParameterDataOriginal: invalid parameterIndex" << e;
        return {};
    }
    const QString& id = d->take->parameters[static_cast<std::size_t>(e)].id;
    const RecordedCurve* found = nullptr;
    for (const RecordedCurve& curve : d->take->curves) {
        if (curve.id == id) {
            found = &curve;
            break;
        }
    }
    if (!found || found->points.empty()) {
        qDebug() << "getParameterDataOriginal: no curve or points for parameter" << e;
        return {};
    }
    QVariantList list;
    for (const RecordedPoint& point : sortedPoints(found->points))
        list.append(QVariantMap{{QStringLiteral("time"), QVariant::fromValue<qint64>(point.timeMs)},
                                {QStringLiteral("value"), point.value}});
    return list;
}

QVariantList MotionRecorderContext::getParameterDataBezier(int parameterIndex)
{
    const int e = d->entryIndex(parameterIndex);
    if (e < 0) {
        qDebug() << "getParameterDataBezier: invalid displayIndex" << parameterIndex;
        return {};
    }
    if (!d->take || static_cast<std::size_t>(e) >= d->take->parameters.size()) {
        qDebug() << "getParameterDataBezier: invalid parameterIndex" << e;
        return {};
    }
    if (d->take->fittedCurves.empty() || static_cast<std::size_t>(e) >= d->take->fittedCurves.size()) {
        qDebug() << "getParameterDataBezier: no bezier curves";
        return {};
    }
    QVariantList list;
    for (const BezierSegment& s : d->take->fittedCurves[static_cast<std::size_t>(e)].segments)
        list.append(QVariantMap{{QStringLiteral("startTime"), s.startTime},
                                {QStringLiteral("startValue"), s.startValue},
                                {QStringLiteral("controlTime1"), s.controlTime1},
                                {QStringLiteral("controlValue1"), s.controlValue1},
                                {QStringLiteral("controlTime2"), s.controlTime2},
                                {QStringLiteral("controlValue2"), s.controlValue2},
                                {QStringLiteral("endTime"), s.endTime},
                                {QStringLiteral("endValue"), s.endValue}});
    return list;
}

void MotionRecorderContext::exportMotionData()
{
    if (!d->take || !hasData()) {
        qWarning() << "No motion data to export";
        return;
    }
    if (d->useBezierCurves && d->smoothing > 0.0f && d->take->fittedCurves.empty())
        d->fitBezierCurves();
    const QUrl answer =
        QtEx::saveFileUrl(QStringLiteral("Export Motion Data"), QUrl::fromLocalFile(takeFolder(d->selectedModel())),
                          QStringLiteral("Motion JSON (*.motion3.json)"));
    if (answer.isEmpty()) {
        qDebug() << "Export cancelled";
        return;
    }
    if (!answer.isLocalFile()) {
        qWarning() << "Failed to open file for writing:" << answer.toString();
        return;
    }
    const QString path = answer.toLocalFile();
    ExportChoice choice;
    choice.checkedIds = d->parameterList->exportedIds();
    choice.exportPhysicsParameters = d->exportPhysicsParameters;
    choice.smoothing = d->smoothing;
    choice.useBezierCurves = d->useBezierCurves;
    choice.fps = animationFps();
    QByteArray text;
    try {
        MotionContentPtr motion = toMotionData(*d->take, choice);
        if (!motion) {
            qWarning() << "Failed to convert motion data";
            return;
        }
        text = motionJsonText(writeMotionJson(*motion, 1.0f, 1.0f, QString()));
    } catch (const std::exception& e) {
        qWarning() << "Failed to convert motion data" << e.what();
        return;
    }
    // Written whole or not at all: a failure keeps the file that was there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        qWarning() << "Failed to open file for writing:" << path;
        return;
    }
    qDebug() << "Motion data exported to:" << path;
    Oidc::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

// Video files

QString MotionRecorderContext::videoPath() const
{
    return d->videoPath;
}

bool MotionRecorderContext::muted() const
{
    return d->muted;
}

void MotionRecorderContext::setMuted(bool muted)
{
    if (muted == d->muted)
        return;
    d->muted = muted;
    if (d->mediaFileHandler)
        d->mediaFileHandler->setMuted(muted);
    emit mutedChanged(muted);
}

bool MotionRecorderContext::videoHasAudio() const
{
    return d->mediaFileHandler && d->mediaFileHandler->hasAudio();
}

QString MotionRecorderContext::videoDescription() const
{
    return describeMediaFile();
}

QString MotionRecorderContext::describeMediaFile() const
{
    if (d->videoPath.isEmpty())
        return {};
    if (!d->mediaFileHandler) {
        qWarning() << "MediaFileHandler not initialized for video description.";
        return d->videoPath;
    }
    const QFileInfo info(d->videoPath);
    if (!info.exists()) {
        qWarning() << "Video file does not exist:" << d->videoPath;
        return {};
    }
    const qint64 duration = d->mediaFileHandler->duration();
    QString suffix;
    if (!d->mediaFileHandler->hasVideo()) {
        if (d->mediaFileHandler->hasAudio()) {
            suffix = tr("音声のみ");
        } else {
            suffix = QStringLiteral("Invalid Media");
            qWarning() << "Media file has neither audio nor video:" << d->videoPath;
        }
    }
    return QStringLiteral("%1 (%2 %3)").arg(info.fileName(), QString::number(duration / 1000.0, 'f', 2), tr("秒")) +
           suffix;
}

void MotionRecorderContext::setVideoPath(const QString& path)
{
    if (path == d->videoPath)
        return;
    if (d->recording)
        stop();
    d->videoPath = path;
    d->mediaFileHandler.reset();
    if (!path.isEmpty()) {
        d->mediaFileHandler = std::make_unique<QtEx::MediaFileHandler>(path);
        d->mediaFileHandler->setMuted(d->muted);
    }
    if (path.isEmpty() || !d->mediaFileHandler) {
        if (!path.isEmpty())
            qWarning() << "Failed to load video file:" << path;
        emit videoHasAudioChanged(false);
        emit videoPathChanged(QString());
        emit videoDescriptionChanged(QString());
        return;
    }
    QtEx::MediaFileHandler* handler = d->mediaFileHandler.get();
    connect(handler, &QtEx::MediaFileHandler::errorOccurred, this, [this](const QString& message) {
        qWarning() << "Video file error:" << message;
        stop();
    });
    connect(handler, &QtEx::MediaFileHandler::finished, this, [this] {
        qDebug() << "Finished video file:" << d->videoPath;
        stop();
    });
    if (handler->isLoaded()) {
        emit videoHasAudioChanged(handler->hasAudio());
    } else {
        connect(handler, &QtEx::MediaFileHandler::loaded, this, [this, handler] {
            emit videoHasAudioChanged(handler->hasAudio());
            emit videoDescriptionChanged(describeMediaFile());
        });
    }
    emit videoPathChanged(path);
    emit videoDescriptionChanged(describeMediaFile());
}

void MotionRecorderContext::setVideoUrl(const QUrl& url)
{
    if (!url.isLocalFile()) {
        qWarning() << "Only local file URLs are supported for video path." << url;
        return;
    }
    setVideoPath(url.toLocalFile());
}

void MotionRecorderContext::selectVideoPath()
{
    const QString path = QtEx::openFileName(tr("動画ファイルを選択"), QDir::homePath(),
                                            QStringLiteral("Video Files (*.mp4 *.mov);;All Files (*)"));
    if (path.isEmpty()) {
        qDebug() << "Video selection cancelled";
        return;
    }
    setVideoPath(path);
}

void MotionRecorderContext::sampleAt(qint64 ms)
{
    Model* model = d->selectedModel();
    if (d->take && model)
        d->sample(*model, ms);
}

void MotionRecorderContext::startAsync()
{
    if (d->recording) {
        qDebug() << "Motion recorder(video) already running.";
        return;
    }
    VizaCore* live = d->core;
    Model* model = d->selectedModel();
    if (!d->take || !model) {
        qDebug() << "No model selected";
        return;
    }
    d->stopOrReset();
    d->take->curves.clear();
    d->recordingStartNs = d->now();
    qInfo() << "motion recorder(video) start async:" << d->videoPath;
    d->recording = true;
    d->recordingElapsedTimeMs = 0;
    emit recordingChanged(true);
    emit recordingElapsedTimeMsChanged(0);
    const QPointer<MotionRecorderContext> alive(this);
    {
        std::unique_ptr<AnalysisProgress> progress = createAnalysisProgress(tr("録画中..."), tr("停止"));
        const UpdateSuspension suspended(live);
        LipSyncManager* lipSync = live->lipSyncManager();
        const bool withLipSync =
            lipSync && lipSync->lipSyncEnabled() && d->mediaFileHandler && d->mediaFileHandler->hasAudio();
        try {
            analyzeVideo(d->videoPath, model, live->faceMesh(), withLipSync ? lipSync : nullptr, *d->take, *progress);
        } catch (const std::exception& e) {
            qWarning() << "[MotionRecorderContext::startAsync] the analysis failed:" << e.what();
        }
        if (!alive)
            return;
    }
    stop();
    qDebug() << "Motion recorder(video) stopped.";
}

bool MotionRecorderContext::analyzeVideo(const QString& path, Model* model,
                                         std::weak_ptr<Framework::FaceTrackingInterface> faceMesh,
                                         LipSyncManager* lipSync, RecordedMotion& take, AnalysisProgress& progress)
{
    Q_UNUSED(take);
    if (faceMesh.expired()) {
        qWarning() << "MotionRecorderContext::analyzeVideo: Face tracking interface is expired.";
        return false;
    }
    const QPointer<Model> target(model);
    const QPointer<LipSyncManager> lipSyncManager(lipSync);
    model->clearFaceTrackingSource();
    model->resetUpdateClock();

    struct VideoAnalysisState
    {
        qint64 clockMs = 0;
        int frameDurationMs = 33;
        qint64 mediaDurationMs = 0;
        int lastPercent = -1;
        qint64 lastAudioPositionMs = -1;
        bool videoFrameSeen = false;
        bool audioDrivesClock = false;
        bool hasVideo = false;
        bool videoDone = false;
        bool audioDone = true;
        qint64 startNs = 0;
        qint64 startTicks = 0;
        Framework::SourceAdjuster adjuster;
    } state;
    state.audioDone = lipSync == nullptr;
    state.startNs = d->now();
    state.startTicks = systemTicks();

    QEventLoop loop;
    d->analysisLoop = &loop;
    const auto forgetLoop = qScopeGuard([this, alive = QPointer<MotionRecorderContext>(this)] {
        if (alive)
            d->analysisLoop = nullptr;
    });
    QtEx::MediaFileDecoder decoder;
    decoder.setSource(path);
    decoder.setPlaybackRate(5.0);
    decoder.setTargetSize(640, 360);
    if (lipSync) {
        decoder.setAudioFormat(lipSync->audioFormat());
        qDebug() << "LipSync enabled for video analysis with format:" << lipSync->audioFormat();
    }
    // Every handler below runs inside the loop; the receiver ends them all before the loop goes,
    // and the context's destructor ends them while it runs.
    const QPointer<QObject> receiving(new QObject);
    QObject& receiver = *receiving;
    d->analysisReceiver = receiving;
    const auto endHandlers = qScopeGuard([receiving] { delete receiving.data(); });
    const QPointer<MotionRecorderContext> alive(this);
    auto advance = [&] {
        Model* m = target;
        if (!m)
            return;
        m->update(state.clockMs * 1'000'000 + state.startNs, state.clockMs * 10'000 + state.startTicks);
        sampleAt(state.clockMs);
    };
    auto lipSyncStep = [&] {
        Model* m = target;
        LipSyncManager* manager = lipSyncManager;
        if (!m || !manager)
            return;
        m->pushSourceValues(QStringLiteral("LipSync"), manager->sourceParameters(), {systemTicks(), 1.0f, {}});
        advance();
    };
    auto quitWhenDone = [&] {
        if (state.videoDone && state.audioDone)
            loop.quit();
    };
    // The decoder tells of an audio failure only in its log: once the media has ended, audio that
    // stops coming for two seconds of the decoder's time ends the analysis too.
    QTimer audioSilence;
    audioSilence.setSingleShot(true);
    audioSilence.setInterval(static_cast<int>(2000 / 5.0));
    QObject::connect(&audioSilence, &QTimer::timeout, &receiver, [&] {
        qWarning() << "No audio came from the decoder after the media ended; the analysis ends";
        loop.quit();
    });

    QObject::connect(&progress, &AnalysisProgress::canceled, &receiver, [&] { loop.quit(); });
    QObject::connect(&decoder, &QtEx::MediaFileDecoder::videoLoaded, &receiver, [&] {
        state.mediaDurationMs = decoder.duration();
        progress.setMaximum(state.mediaDurationMs);
        state.hasVideo = decoder.hasVideo();
        if (!state.hasVideo)
            state.videoDone = true;
        const double rate = decoder.frameRate();
        if (rate > 0.0) {
            state.frameDurationMs = static_cast<int>(1000.0 / rate);
            qDebug() << "Video frame rate:" << rate << "fps, frame duration:" << state.frameDurationMs << "ms";
        } else {
            qWarning() << "Could not retrieve frame rate, using default 30fps";
        }
        qDebug() << "Video duration (ms):" << state.mediaDurationMs;
        quitWhenDone();
    });
    QObject::connect(&decoder, &QtEx::MediaFileDecoder::videoFrameReady, &receiver, [&](const QImage& image) {
        state.videoFrameSeen = true;
        if (progress.wasCanceled()) {
            loop.quit();
            return;
        }
        const std::shared_ptr<Framework::FaceTrackingInterface> tracker = faceMesh.lock();
        if (!tracker) {
            qWarning() << "MotionRecorderContext::analyzeVideo: Face tracking interface is expired.";
            loop.quit();
            return;
        }
        Model* m = target;
        if (!m || !tracker->process(image, 0))
            return;
        const Framework::FaceParameters face = tracker->result(0);
        Framework::SourceParameters values;
        for (int type = 0; type < Framework::FaceParameters::Count; ++type)
            values.insert(Framework::FaceParameters::typeName(type), face[type]);
        m->pushSourceValues(QStringLiteral("DummyDevice"), state.adjuster.adjust(values), {systemTicks(), 1.0f, {}});
        if (LipSyncManager* manager = lipSyncManager)
            m->pushSourceValues(QStringLiteral("LipSync"), manager->sourceParameters(), {systemTicks(), 1.0f, {}});
        state.clockMs += state.frameDurationMs;
        advance();
    });
    if (lipSync) {
        QObject::connect(&decoder, &QtEx::MediaFileDecoder::audioBufferReady, &receiver, [&](const QByteArray& buffer) {
            if (audioSilence.isActive())
                audioSilence.start();
            if (LipSyncManager* manager = lipSyncManager)
                emit manager->audioBufferChanged(buffer);
            if (state.videoFrameSeen)
                return;
            state.audioDrivesClock = true;
            if (progress.wasCanceled()) {
                loop.quit();
                return;
            }
            state.clockMs += 10;
            lipSyncStep();
        });
        QObject::connect(&decoder, &QtEx::MediaFileDecoder::audioPlaybackFinished, &receiver, [&] {
            audioSilence.stop();
            state.audioDone = true;
            quitWhenDone();
        });
    }
    QObject::connect(&decoder, &QtEx::MediaFileDecoder::videoPositionChanged, &receiver, [&](std::int64_t position) {
        if (state.mediaDurationMs > 0) {
            const int percent = static_cast<int>(position * 100 / state.mediaDurationMs);
            if (percent != state.lastPercent) {
                state.lastPercent = percent;
                progress.setValue(position);
            }
        }
        if (state.videoFrameSeen || !lipSync || state.audioDrivesClock)
            return;
        if (progress.wasCanceled()) {
            loop.quit();
            return;
        }
        if (position > state.lastAudioPositionMs) {
            state.lastAudioPositionMs = state.clockMs = position;
            lipSyncStep();
        }
    });
    QObject::connect(&decoder, &QtEx::MediaFileDecoder::finished, &receiver, [&] {
        if (state.hasVideo)
            state.videoDone = true;
        if (!state.audioDone && state.videoDone)
            audioSilence.start();
        quitWhenDone();
    });
    QObject::connect(&decoder, &QtEx::MediaFileDecoder::errorOccurred, &receiver, [&](const QString& message) {
        qWarning() << "MediaFileDecoder error:" << message;
        loop.quit();
    });

    if (decoder.start())
        loop.exec();
    if (!alive)
        return false;
    if (Model* m = target)
        m->resetUpdateClock();
    return !progress.wasCanceled();
}

// Playback

bool MotionRecorderContext::playing() const
{
    return d->playback.playing;
}

int MotionRecorderContext::playbackPositionMs() const
{
    return d->playback.positionMs;
}

int MotionRecorderContext::durationMs() const
{
    return d->playback.durationMs();
}

bool MotionRecorderContext::looping() const
{
    return d->playback.looping;
}

void MotionRecorderContext::setLooping(bool value)
{
    if (value == d->playback.looping)
        return;
    d->playback.looping = value;
    emit loopingChanged(value);
}

float MotionRecorderContext::playbackSpeed() const
{
    return d->playback.speed;
}

void MotionRecorderContext::setPlaybackSpeed(float value)
{
    value = std::min(std::max(value, 0.1f), 5.0f);
    if (value == d->playback.speed)
        return;
    d->playback.speed = value;
    emit playbackSpeedChanged(value);
}

int MotionRecorderContext::playingDisplayIndex() const
{
    return d->playback.displayIndex;
}

void MotionRecorderContext::playAll()
{
    d->playback.start(-1, -1);
}

void MotionRecorderContext::play(int parameterIndex)
{
    const int entry = d->entryIndex(parameterIndex);
    if (entry < 0) {
        qDebug() << "play: invalid displayIndex" << parameterIndex;
        return;
    }
    d->playback.start(parameterIndex, entry);
}

void MotionRecorderContext::pause()
{
    d->playback.pause();
}

void MotionRecorderContext::seekToStart()
{
    d->playback.seek(0);
}

void MotionRecorderContext::seekToEnd()
{
    d->playback.seek(d->playback.durationMs());
}

void MotionRecorderContext::stepBackward()
{
    d->playback.seek(std::max(0, d->playback.positionMs - frameInterval(d->core)));
}

void MotionRecorderContext::stepForward()
{
    d->playback.seek(std::min(d->playback.durationMs(), d->playback.positionMs + frameInterval(d->core)));
}

void MotionRecorderContext::seekTo(int positionMs)
{
    d->playback.seek(positionMs);
}

void MotionRecorderContext::stopPlayback()
{
    d->playback.stop();
}

void MotionRecorderContext::resetAllParameters()
{
    d->playback.resetAllParameters();
}

bool MotionRecorderContext::Playback::fitted() const
{
    return useFittedCurves && impl->take && !impl->take->fittedCurves.empty();
}

int MotionRecorderContext::Playback::durationMs() const
{
    const RecordedMotion* take = impl->take.get();
    if (!take)
        return 0;
    qint64 longest = 0;
    if (fitted()) {
        for (const FittedCurve& curve : take->fittedCurves) {
            if (!curve.segments.empty())
                longest = std::max(longest, static_cast<qint64>(curve.segments.back().endTime));
        }
    } else {
        for (const RecordedCurve& curve : curveCopies) {
            if (!curve.points.empty())
                longest = std::max(longest, curve.points.back().timeMs);
        }
    }
    return static_cast<int>(longest);
}

std::optional<qint64> MotionRecorderContext::Playback::firstTimeMs() const
{
    const RecordedMotion* take = impl->take.get();
    std::optional<qint64> first;
    if (!take)
        return first;
    auto consider = [&first](qint64 t) { first = first ? std::min(*first, t) : t; };
    if (fitted()) {
        for (const FittedCurve& curve : take->fittedCurves) {
            if (!curve.segments.empty())
                consider(static_cast<qint64>(curve.segments.front().startTime));
        }
    } else {
        for (const RecordedCurve& curve : curveCopies) {
            if (!curve.points.empty())
                consider(curve.points.front().timeMs);
        }
    }
    return first;
}

bool MotionRecorderContext::Playback::prepare(int entryIndex)
{
    const RecordedMotion* take = impl->take.get();
    if (!take || take->curves.empty()) {
        qDebug() << "No motion data";
        return false;
    }
    if (!isModelId(impl->selectedModelId) || !impl->core) {
        qDebug() << "No model selected";
        return false;
    }
    if (!impl->selectedModel()) {
        qDebug() << "Model not found";
        return false;
    }
    if (entryIndex >= 0 && static_cast<std::size_t>(entryIndex) >= take->parameters.size()) {
        qDebug() << "Invalid parameter index:" << entryIndex;
        return false;
    }
    if (playing && impl->self)
        pause();
    useFittedCurves = !take->fittedCurves.empty();
    curveCopies.clear();
    if (useFittedCurves)
        return true;
    curveCopies = take->curves;
    for (const RecordedCurve& curve : curveCopies) {
        if (!curve.points.empty())
            return true;
    }
    qDebug() << "No points to play";
    return false;
}

void MotionRecorderContext::Playback::anchor(qint64 now)
{
    startTimeNs = now - static_cast<qint64>(static_cast<float>(positionMs) / speed) * 1'000'000;
}

void MotionRecorderContext::Playback::start(int row, int entryIndex)
{
    if (!prepare(entryIndex))
        return;
    playing = true;
    modelId = impl->selectedModelId;
    curveIndex = entryIndex;
    displayIndex = row;
    const qint64 now = impl->now();
    if (positionMs != 0 || startTimeNs != 0) {
        anchor(now);
    } else {
        positionMs = 0;
        startTimeNs = now;
    }
    if (entryIndex >= 0) {
        if (Model* model = impl->selectedModel()) {
            const std::vector<RecorderParameter>& parameters = impl->take->parameters;
            for (std::size_t i = 0; i < parameters.size(); ++i) {
                if (static_cast<int>(i) == entryIndex)
                    continue;
                if (Framework::Parameter* parameter = model->parameter(parameters[i].id))
                    parameter->setOverrideValue(parameters[i].defaultValue);
            }
        }
    }
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setInterval(frameInterval(impl->core));
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this] { tick(); });
    }
    tick();
    if (!playing)
        return;
    timer->start();
    MotionRecorderContext* self = impl->self;
    if (!self)
        return;
    if (entryIndex < 0)
        displayIndex = -1;
    emit self->playingChanged(true);
    emit self->playbackPositionMsChanged(positionMs);
    emit self->playingDisplayIndexChanged(displayIndex);
    if (entryIndex < 0)
        qDebug() << "Playback started";
    else
        qDebug() << "Playback started for parameter index:" << row;
}

void MotionRecorderContext::Playback::pause()
{
    if (!playing)
        return;
    playing = false;
    if (timer)
        timer->stop();
    if (positionMs > 0)
        anchor(impl->now());
    if (MotionRecorderContext* self = impl->self) {
        emit self->playingChanged(false);
        emit self->playingDisplayIndexChanged(displayIndex);
    }
}

void MotionRecorderContext::Playback::tick()
{
    VizaCore* live = impl->core;
    if (!playing || !live || !isModelId(modelId) || !impl->take) {
        stop();
        return;
    }
    Model* model = live->model(static_cast<ModelId>(modelId));
    if (!model || impl->selectedModelId != modelId) {
        qDebug() << "Model changed during playback, stopping";
        stop();
        return;
    }
    const qint64 now = impl->now();
    const qint64 elapsedMs = (now - startTimeNs) / 1'000'000;
    int position = static_cast<int>(static_cast<float>(elapsedMs) * speed);
    const int d = durationMs();
    MotionRecorderContext* self = impl->self;
    if (position > d) {
        if (!looping) {
            positionMs = d;
            if (self) {
                pause();
                seek(0);
            }
            return;
        }
        position = position % (d > 0 ? d : 1);
        startTimeNs = now - static_cast<qint64>(static_cast<float>(position) / speed) * 1'000'000;
    }
    positionMs = position;
    if (self)
        emit self->playbackPositionMsChanged(positionMs);
    const std::optional<qint64> first = firstTimeMs();
    if (!first) {
        stop();
        return;
    }
    const qint64 t = positionMs + *first;
    const bool withFit = fitted();
    if (!withFit && curveCopies.empty()) {
        stop();
        return;
    }
    const std::size_t count = impl->take->parameters.size();
    if (curveIndex < 0) {
        bool any = false;
        for (std::size_t entry = 0; entry < count; ++entry)
            any = applyEntry(*model, entry, t, withFit) || any;
        if (!any)
            onEndReached(now);
    } else if (static_cast<std::size_t>(curveIndex) < count) {
        if (!applyEntry(*model, static_cast<std::size_t>(curveIndex), t, withFit))
            onEndReached(now);
    } else {
        stop();
    }
}

void MotionRecorderContext::Playback::onEndReached(qint64 now)
{
    MotionRecorderContext* self = impl->self;
    if (looping && durationMs() > 0 && self) {
        startTimeNs = now;
        positionMs = 0;
        emit self->playbackPositionMsChanged(0);
        return;
    }
    if (self) {
        pause();
        seek(0);
    }
}

// Curve i of the take is entry i's; the search by id is only for a take whose lists disagree.
template <typename Curve>
const Curve* curveOf(const std::vector<Curve>& curves, std::size_t entry, const QString& id)
{
    if (entry < curves.size() && curves[entry].id == id)
        return &curves[entry];
    for (const Curve& curve : curves) {
        if (curve.id == id)
            return &curve;
    }
    return nullptr;
}

bool MotionRecorderContext::Playback::applyFittedCurve(Model& model, std::size_t entry, double t)
{
    const RecordedMotion& take = *impl->take;
    const FittedCurve* found = curveOf(take.fittedCurves, entry, take.parameters[entry].id);
    if (!found || found->segments.empty())
        return false;
    // The segments follow each other in time: the first one ending at or after t is the first
    // that spans it.
    const std::vector<BezierSegment>& segments = found->segments;
    const auto segment = std::lower_bound(segments.begin(), segments.end(), t,
                                          [](const BezierSegment& s, double time) { return s.endTime < time; });
    if (segment == segments.end() || !(segment->startTime <= t))
        return false;
    const double value = evaluateSegment(*segment, t);
    if (Framework::Parameter* parameter = impl->parametersOf(model)[entry])
        parameter->setOverrideValue(static_cast<float>(value));
    return true;
}

bool MotionRecorderContext::Playback::applyRecordedCurve(Model& model, std::size_t entry, qint64 t)
{
    const RecordedMotion& take = *impl->take;
    const RecordedCurve* found = curveOf(curveCopies, entry, take.parameters[entry].id);
    if (!found || found->points.empty())
        return false;
    const std::vector<RecordedPoint>& points = found->points;
    if (t < points.front().timeMs)
        return false;
    // The last point at or before t; the points were appended in time order.
    const auto after = std::upper_bound(points.begin(), points.end(), t,
                                        [](qint64 time, const RecordedPoint& p) { return time < p.timeMs; });
    const std::size_t a = static_cast<std::size_t>(after - points.begin()) - 1;
    const bool lastPoint = a + 1 == points.size();
    if (lastPoint && t > points[a].timeMs)
        return false;
    // Ids are unique in a model, so the entry is where the take's index of ids points.
    applyInterpolated(model, points[a], lastPoint ? points[a] : points[a + 1], t, static_cast<int>(entry));
    return true;
}

void MotionRecorderContext::Playback::applyInterpolated(Model& model, const RecordedPoint& a, const RecordedPoint& b,
                                                        qint64 t, int index)
{
    const RecordedMotion* take = impl->take.get();
    if (!take || !isModelId(modelId) || index < 0 || static_cast<std::size_t>(index) >= take->parameters.size())
        return;
    Framework::Parameter* parameter = impl->parametersOf(model)[static_cast<std::size_t>(index)];
    if (!parameter)
        return;
    float value = a.value;
    if (b.timeMs > a.timeMs) {
        const qint64 span = b.timeMs - a.timeMs;
        float u = span > 0 ? static_cast<float>(t - a.timeMs) / static_cast<float>(span) : 0.0f;
        u = std::max(std::min(u, 1.0f), 0.0f);
        value = (1.0f - u) * a.value + u * b.value;
    }
    parameter->setOverrideValue(value);
}

void MotionRecorderContext::Playback::applyAt(int ms)
{
    VizaCore* live = impl->core;
    const RecordedMotion* take = impl->take.get();
    if (!live || !isModelId(modelId) || !take)
        return;
    Model* model = live->model(static_cast<ModelId>(modelId));
    const std::optional<qint64> first = firstTimeMs();
    if (!model || !first)
        return;
    const qint64 t = ms + *first;
    const bool withFit = fitted();
    if (curveIndex < 0) {
        for (std::size_t entry = 0; entry < take->parameters.size(); ++entry)
            applyEntry(*model, entry, t, withFit);
    } else if (static_cast<std::size_t>(curveIndex) < take->parameters.size()) {
        applyEntry(*model, static_cast<std::size_t>(curveIndex), t, withFit);
    }
}

void MotionRecorderContext::Playback::seek(int ms)
{
    const int d = durationMs();
    if (d <= 0)
        return;
    ms = std::max(0, std::min(ms, d));
    positionMs = ms;
    const bool wasRunning = playing && timer && timer->isActive();
    if (wasRunning)
        timer->stop();
    applyAt(ms);
    MotionRecorderContext* self = impl->self;
    if (wasRunning && self) {
        anchor(impl->now());
        playing = true;
        timer->start();
        emit self->playingChanged(true);
    } else if (self) {
        emit self->playbackPositionMsChanged(positionMs);
    }
}

void MotionRecorderContext::Playback::stop()
{
    if (!playing)
        return;
    playing = false;
    if (timer)
        timer->stop();
    if (impl->core && isModelId(modelId) && impl->take)
        resetAllParameters();
    curveIndex = -1;
    displayIndex = -1;
    if (MotionRecorderContext* self = impl->self) {
        emit self->playingChanged(false);
        emit self->playbackPositionMsChanged(positionMs);
        emit self->playingDisplayIndexChanged(-1);
        emit self->playbackStopped();
    }
    qDebug() << "Playback stopped";
}

void MotionRecorderContext::Playback::resetAllParameters()
{
    VizaCore* live = impl->core;
    const RecordedMotion* take = impl->take.get();
    if (!live || !isModelId(modelId) || !take)
        return;
    Model* model = live->model(static_cast<ModelId>(modelId));
    if (!model)
        return;
    for (const RecorderParameter& entry : take->parameters) {
        if (Framework::Parameter* parameter = model->parameter(entry.id))
            parameter->resetOverrideValue();
    }
    if (MotionRecorderContext* self = impl->self)
        emit self->allParametersResetted();
}

} // namespace Vexalo::Orvena::Viza::Qml
