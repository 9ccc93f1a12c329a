#include <cmath>
#include <exception>
#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLineF>
#include <QLoggingCategory>
#include <QPromise>
#include <QTimer>
#include <QTransform>

#include "app/ImageProvider.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"

#include "core/model/ModelImpl.h"
#include "core/model/ModelLoadSimpleProfiler.h"
#include "core/model/ModelScripts.h"
#include "core/model/WallClock.h"
#include "core/settings/SceneIniLayout.h"
#include "core/settings/Settings.h"
#include "framework/item/ItemBehavior.h"
#include "framework/loading/ModelLoadManager.h"
#include "framework/model/Icon.h"
#include "framework/model/ModelFiles.h"
#include "framework/model/Physics.h"
#include "framework/transform/Transform2D.h"
#include "framework/vizasettings/DefaultConnections.h"
#include "framework/vizasettings/VizaSettings.h"
#include "script/ScriptContext.h"
#include "script/ScriptModel.h"

// The parts of the live model that read its files: loading, its scripts, and the physics
// handlers that loading connects.

namespace Vexalo::Orvena::Viza {

using Vexalo::Morvex::Framework::Ex::ModelLoadError;
namespace Ex = Vexalo::Morvex::Framework::Ex;

namespace {
ModelLoadError setUpFailure()
{
    ModelLoadError error;
    error.append({}, static_cast<Ex::FileErrorType>(14), static_cast<Ex::FileType>(2));
    return error;
}

Settings* settingsOf(const Model* model)
{
    VizaCore* core = model->vizaCore();
    return core ? core->settings() : nullptr;
}

// The .viza.json the user saved last for the model at this path, as the stored scene keeps it.
QString storedVizaJsonName(const Model* model, const QString& path)
{
    Settings* settings = settingsOf(model);
    if (!settings || path.isEmpty())
        return {};
    const QString wanted = QDir::cleanPath(path);
    for (const ModelGroupSetting& record : settings->sceneIniLayout().modelGroups)
        if (!record.vizaJson.isEmpty() && QDir::cleanPath(record.path) == wanted)
            return record.vizaJson;
    return {};
}
} // namespace

std::optional<ModelLoadError> Model::load(const QUrl& url)
{
    qInfo() << "[Model::load] Start. url:" << url;
    const QString path = url.toLocalFile();
    auto* profiler = new ModelLoadSimpleProfiler(path, this);
    Framework::ModelLoadManager* manager = modelLoadManager();
    if (!manager) {
        qWarning() << "[Model::load] ModelLoadManager::load failed.";
        return setUpFailure();
    }
    return finishUrlLoad(path, manager->load(path, profiler, storedVizaJsonName(this, path)));
}

std::optional<ModelLoadError> Model::finishUrlLoad(const QString& path, const Framework::ModelLoadManager::Result& result)
{
    if (!result) {
        qWarning() << "[Model::load] ModelLoadManager::load failed.";
        return result.error();
    }
    d->origin = path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive) ? Origin::Archive : Origin::Folder;
    d->scripts.archive = d->origin == Origin::Archive ? QFileInfo(path).absoluteFilePath() : QString();
    qInfo() << "[Model::load] File loading complete. entries:" << result->entries.size();
    return setUpLoaded(*result, false);
}

QFuture<std::optional<ModelLoadError>> Model::loadAsync(const QUrl& url)
{
    qInfo() << "[Model::load] Start. url:" << url;
    const QString path = url.toLocalFile();
    Framework::ModelLoadManager* manager = modelLoadManager();
    if (!manager) {
        qWarning() << "[Model::load] ModelLoadManager::load failed.";
        return QtFuture::makeReadyFuture(std::optional<ModelLoadError>(setUpFailure()));
    }
    // Reading and unpacking happen on one of the manager's load threads; the load belongs to
    // this model and ends when the model goes. The model is built here, on the GUI thread.
    //
    // The end is always delivered by an event of the GUI thread, never inside this call: a
    // continuation attached to a load that already ended would run at once, so a fast load
    // finished its whole chain (a replaced model removed, a request answered) before its
    // caller returned and ahead of the events queued meanwhile, which then met objects freed
    // under them. The watcher posts its signal even for an ended load, and goes with the model.
    using Loaded = std::optional<ModelLoadError>;
    auto promise = std::make_shared<QPromise<Loaded>>();
    promise->start();
    QFuture<Loaded> ended = promise->future();
    auto* watcher = new QFutureWatcher<Framework::ModelLoadManager::Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path, promise] {
        const QFuture<Framework::ModelLoadManager::Result> loading = watcher->future();
        watcher->deleteLater();
        // A cancelled load is passed on as cancelled, as a continuation would.
        if (loading.isCanceled() || loading.resultCount() == 0) {
            promise->future().cancel();
            promise->finish();
            return;
        }
        Loaded outcome;
        try {
            outcome = finishUrlLoad(path, loading.result());
        } catch (const std::exception& e) {
            qWarning() << "[Model::load] set-up failed:" << e.what();
            outcome = setUpFailure();
        }
        promise->addResult(std::move(outcome));
        promise->finish();
    });
    watcher->setFuture(manager->loadAsync(path, this, storedVizaJsonName(this, path)));
    return ended;
}

std::optional<ModelLoadError> Model::load(const QByteArray& bytes)
{
    auto* profiler = new ModelLoadSimpleProfiler(QStringLiteral("bytearray"), this);
    Framework::ModelLoadManager* manager = modelLoadManager();
    if (!manager)
        return setUpFailure();
    const Framework::ModelLoadManager::Result result = manager->load(bytes, profiler);
    if (!result)
        return result.error();
    d->origin = Origin::ReceivedBytes;
    return setUpLoaded(*result, true);
}

std::optional<ModelLoadError> Model::setUpLoaded(const Framework::ModelFiles& files, bool fromBytes)
{
    Framework::VizaSettings* live = d->vizaSettings;
    // A refused load must leave nothing a later save would write over the user's file with.
    auto forgetFile = [live] {
        if (live)
            live->setFilePath(QString());
    };
    try {
        if (!fromBytes)
            qInfo() << "[Model::load] setModelFiles start.";
        if (std::optional<ModelLoadError> error = setModelFiles(files)) {
            if (!fromBytes)
                qWarning() << "[Model::load] setModelFiles returned error.";
            forgetFile();
            return error;
        }
        if (!fromBytes)
            qInfo() << "[Model::load] setModelFiles complete.";
        // The live settings refuse a document that breaks their rules, as they do when it is
        // loaded; such a file is left as it is and its path is not kept (setModelFiles).
        d->vizaJsonRead = !fromBytes && files.vizaJsonRead && files.document.isValid();
        d->vizaJsonName = fromBytes ? QString() : files.vizaJsonUrl.fileName();
        d->vizaJsonNotice.reset();
        if (!fromBytes && files.vizaJsonNames.size() > 1) {
            d->vizaJsonNotice = VizaJsonNotice{d->vizaJsonName, int(files.vizaJsonNames.size()),
                                               d->vizaJsonName == storedVizaJsonName(this, modelJsonPath())};
            QTimer::singleShot(0, this, [this] { emit severalVizaJsonsFound(); });
        }
        if (live && files.vizaJsonRead && !d->vizaJsonRead && !fromBytes)
            qWarning() << "[Model::load] The viza.json could not be used and is left as it is:"
                       << files.vizaJsonUrl.toLocalFile();
        if (live && !files.vizaJsonRead && !files.vizaJsonUrl.isEmpty() && !fromBytes)
            qWarning() << "[Model::load] The viza.json could not be read and is left as it is:"
                       << files.vizaJsonUrl.toLocalFile();
        const QStringList failures = motionLoadErrors;
        if (!failures.isEmpty()) {
            qWarning() << "[Model::load] Motion load failures:" << failures;
            QTimer::singleShot(0, this, [this, failures] { emit motionLoadFailed(failures); });
        }
    } catch (const std::exception& e) {
        if (fromBytes)
            qCritical() << "Failed to set model files!" << e.what();
        else
            qCritical() << "[Model::load] Failed to set model files!" << e.what();
        forgetFile();
        return setUpFailure();
    }

    if (fromBytes && live && !live->document()) {
        qWarning() << "setup default!";
        live->resetDocument();
    }

    // Scripts run only once the user approved them, except those of the user's own folder.
    d->scripts.approved = d->origin == Origin::Folder;
    if (!fromBytes) {
        qInfo() << "[Model::load] Script setup start.";
        // An archive's scripts are named under the archive's path, which the script window's
        // group of the model lists them by.
        const QString home = homeDir();
        d->scripts.homeDir = d->scripts.archive.isEmpty() ? home : d->scripts.archive + u'/' + home;
    }
    d->scripts.registerScriptDir();
    if (Framework::ScriptModel* old = d->scripts.scriptModel)
        delete old;
    d->scripts.scriptModel = new Framework::ScriptModel(this, this);
    if (fromBytes) {
        d->scripts.scriptModel->setDisabled(true);
    } else {
        d->scripts.loadFromFiles(files);
        d->scripts.refresh(true);
        qInfo() << "[Model::load] Script setup complete.";
    }

    if (!fromBytes && live && !findChild<Framework::ItemBehavior*>() && live->modelName().isEmpty()) {
        qDebug() << "Auto model name" << Framework::Model::name();
        live->setModelName(Framework::Model::name());
        live->setEdited(false);
    }

    if (fromBytes && live) {
        const Framework::VizaSettingsDocument* doc = live->document();
        if (!doc || !doc->parameterSettings)
            live->setParameterSettings({});
    }

    d->initialBoundingRect = boundingRect();
    if (live)
        connect(live, &Framework::VizaSettings::edited, this, [this] { emit vizaJsonEdited(); });
    emit nameChanged(name());

    Framework::Physics* p = physics();
    if (!fromBytes)
        qInfo() << "[Model::load] Initial update start. physics:" << (p != nullptr);
    const bool idle = isIdleMotionEnabled();
    setIdleMotionEnabled(false);
    if (Settings* settings = settingsOf(this))
        Framework::Model::update(0, float(settings->physicsFps()));
    setIdleMotionEnabled(idle);
    if (!fromBytes)
        qInfo() << "[Model::load] Initial update complete.";

    if (fromBytes) {
        if (auto* icon = findChild<Framework::Icon*>(QString(), Qt::FindDirectChildrenOnly)) {
            VizaCore* core = vizaCore();
            ImageProvider* provider = core ? core->imageProvider() : nullptr;
            if (provider && !icon->image().isNull())
                provider->setImage(QStringLiteral("model%1").arg(id()), icon->image().copy(), this);
        }
        return std::nullopt;
    }

    if (p)
        connectPhysicsHandlers();

    if (live) {
        const Framework::VizaSettingsDocument* doc = live->document();
        if (!doc || !doc->parameterSettings || !d->vizaJsonRead) {
            Framework::ParameterSettings defaults;
            Framework::buildDefaultConnections(defaults, *this);
            live->setParameterSettings(defaults);
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Scripts

void Model::refreshScripts()
{
    d->scripts.refresh();
}

QList<Framework::ScriptContext*> Model::scriptContexts() const
{
    QList<Framework::ScriptContext*> list;
    for (const QPointer<Framework::ScriptContext>& c : d->scripts.contexts) {
        if (c)
            list.append(c);
    }
    return list;
}

Framework::ScriptModel* Model::scriptModel() const
{
    return d->scripts.scriptModel;
}

bool Model::areScriptsApproved() const
{
    return d->scripts.approved;
}

void Model::setScriptsApproved(bool approved)
{
    d->scripts.setApproved(approved);
}

// ---------------------------------------------------------------------------------------------
// Gravity and wind

namespace {
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;
} // namespace

void Model::connectPhysicsHandlers()
{
    if (Settings* settings = settingsOf(this)) {
        connect(settings, &Settings::physicsGravityChanged, this, [this](bool on) {
            Framework::Physics* p = physics();
            if (!p)
                return;
            if (!on) {
                p->setGravity(QVector2D(0.0f, -1.0f));
                return;
            }
            const QLineF mapped = transform().matrix().toTransform().map(QLineF(0, 0, 1, 0));
            const double a = mapped.angle() * 0.017453292519943295;
            p->setGravity(QVector2D(float(-std::sin(a)), float(-std::abs(std::cos(a)))));
        });
    }

    connect(this, &Framework::Model::worldMatrixChanged, this, [this] {
        Framework::Physics* p = physics();
        Settings* settings = settingsOf(this);
        if (!p || !settings)
            return;
        const Framework::Transform2D t = Framework::Transform2D::fromMatrixWithAspect(mvpMatrix()).transform;
        if (settings->physicsGravity())
            p->setGravity(QVector2D(std::sin(t.angle), -std::abs(std::cos(t.angle))));
        if (settings->physicsWind()) {
            const Framework::Transform2D& last = d->lastTransform;
            float turn = t.angle - last.angle;
            turn = turn - std::floor((turn + pi) / twoPi) * twoPi;
            const float r = turn * 57.29578f / 100.0f;
            // A degenerate previous scale gives no zoom wind rather than an infinite one.
            const float zoomed = last.scale != 0.0f ? t.scale / last.scale - 1.0f : 0.0f;
            const QVector2D offset(t.x - last.x + zoomed + r, t.y - last.y + zoomed + r);
            if (std::isfinite(offset.x()) && std::isfinite(offset.y()))
                p->addOffset(offset);
        }
        d->lastTransform = t;
    });

    connect(this, &Framework::Model::modelTimeChanged, this, [this] {
        Settings* settings = settingsOf(this);
        Framework::Physics* p = physics();
        if (!settings || !settings->windEnabled() || !p)
            return;
        const qint64 t = WallClock::nowMs();
        const qint64 k = t / 2000;
        const float s = float(std::sin(double(k)));
        const float v = float(std::sin(2.0 * M_PI * double(t % 1000) / 1000.0) * 0.38 + double(s) * 0.62
                              - double(settings->windDirection()));
        const float g = v * 0.5f * settings->windStrength() / 10.0f;
        if (std::abs(s - float(std::sin(double(k - 1)))) < 0.92f && settings->windStrength() > 0.0f)
            p->addOffset(QVector2D(g, 0.0f));
    });
}

} // namespace Vexalo::Orvena::Viza
