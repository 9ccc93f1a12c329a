#include "plugin/ApiPluginManager.h"

#include <QLoggingCategory>
#include <QPointer>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/util/HotkeyText.h"
#include "online/content/DownloadManager.h"
#include "plugin/ApiPluginList.h"

namespace Vexalo::Orvena::Viza {

struct ApiPluginManager::Impl
{
    ApiPluginList* list = nullptr;
    int port = 22022;
    bool listening = false;
    QPointer<DownloadManager> downloads;
};

ApiPluginManager::ApiPluginManager(QObject* parent)
    : ApiPluginManagerPort(parent)
    , d(std::make_unique<Impl>())
{
    d->list = new ApiPluginList(this);
}

ApiPluginManager::~ApiPluginManager() = default;

ApiPluginList* ApiPluginManager::pluginList() const
{
    return d->list;
}

void ApiPluginManager::addPlugin(const ApiPluginRecord& record)
{
    d->list->append(record);
}

int ApiPluginManager::port() const
{
    return d->port;
}

void ApiPluginManager::setPort(int port)
{
    if (d->port == port)
        return;
    d->port = port;
    emit portChanged(port);
}

bool ApiPluginManager::isListening() const
{
    return d->listening;
}

void ApiPluginManager::setListening(bool on)
{
    if (d->listening == on)
        return;
    d->listening = on;
    emit listeningChanged(on);
}

void ApiPluginManager::bindDownloadManager()
{
    auto* core = dynamic_cast<VizaCore*>(parent());
    DownloadManager* downloads = core ? core->downloadManager() : nullptr;
    if (!downloads) {
        qWarning() << "DownloadManager not available for ApiPluginManager";
        return;
    }
    d->downloads = downloads;
}

int ApiPluginManager::pushTrackingValues(const QString& token, const Framework::SourceParameters& values)
{
    // An empty token would match every model that chose no plug-in.
    if (token.isEmpty())
        return 0;
    bool heard = false;
    for (int row = 0; row < d->list->rowCount(); ++row) {
        const ApiPluginRecord record = d->list->recordAt(row);
        if (record.token == token) {
            heard = record.isTrackingDevice && record.approved && record.enabled;
            break;
        }
    }
    if (!heard)
        return 0;
    auto* core = dynamic_cast<VizaCore*>(parent());
    if (!core)
        return 0;
    const QString key = QStringLiteral("Plugin%1").arg(token);
    int reached = 0;
    for (Scene* scene : core->scenes()) {
        // Item models take over their leader's choice, so they are fed too.
        for (Model* model : scene->findChildren<Model*>()) {
            if (model->isCollaborationLocked() || model->pluginTrackingDeviceToken() != token)
                continue;
            model->pushSourceValuesNow(key, values);
            ++reached;
        }
    }
    return reached;
}

bool ApiPluginManager::triggerModelHotkey(const QString& token, ModelId modelId, const QString& keySequence)
{
    if (keySequence.isEmpty())
        return false;
    bool enabled = false;
    for (int row = 0; row < d->list->rowCount(); ++row) {
        const ApiPluginRecord record = d->list->recordAt(row);
        if (record.token == token) {
            enabled = record.enabled;
            break;
        }
    }
    if (token.isEmpty() || !enabled)
        return false;
    auto* core = dynamic_cast<VizaCore*>(parent());
    if (!core || !isModelId(modelId))
        return false;
    Model* model = core->model(modelId);
    if (model && model->isCollaborationLocked())
        return false;
    if (!model) {
        // A model item standing free in a scene counts as a model of its own.
        Item* item = core->item(modelObjectId(modelId));
        if (!item || item->isAttached())
            return false;
        model = item->model();
    }
    if (!model)
        return false;
    // The first combination of the sequence, read the way every stored key text is read.
    const QKeyCombination key = Framework::keyCombinationFromText(keySequence);
    if (key == QKeyCombination(Qt::Key_unknown))
        return false;
    model->triggerAction(key);
    return true;
}

void bindApiPluginManager(Settings* settings, ApiPluginManager* plugins)
{
    if (!settings || !plugins)
        return;
    QObject::connect(plugins, &ApiPluginManager::listeningChanged, settings, &Settings::mirrorPluginApiEnabled);
    QObject::connect(plugins, &ApiPluginManager::portChanged, settings, &Settings::mirrorPluginApiPort);
    for (const ApiPluginSetting& stored : settings->apiPlugins()) {
        ApiPluginRecord record;
        record.token = stored.token;
        record.name = stored.name;
        record.developer = stored.developer;
        record.version = stored.version;
        record.icon = stored.icon;
        record.approved = stored.approved;
        record.enabled = stored.enabled;
        record.autoStart = stored.autoStart;
        record.programPath = stored.programPath;
        record.programHash = stored.programHash;
        record.isTrackingDevice = stored.isTrackingDevice;
        plugins->addPlugin(record);
    }
    plugins->setPort(settings->pluginApiPort());
    if (settings->pluginApiEnabled())
        plugins->setListening(true);
}

void ApiPluginManager::bindToSettings(Settings* settings)
{
    bindApiPluginManager(settings, this);
}

QList<ApiPluginSetting> ApiPluginManager::pluginSettings() const
{
    QList<ApiPluginSetting> plugins;
    for (int row = 0; row < d->list->rowCount(); ++row) {
        const ApiPluginRecord r = d->list->recordAt(row);
        plugins.append({r.token, r.name, r.developer, r.version, r.icon, r.approved, r.enabled, r.autoStart,
                        r.programPath, r.programHash, r.isTrackingDevice});
    }
    return plugins;
}

UpperPart<ApiPluginManagerPort, ApiPluginManager> createApiPluginManager(VizaCore* core)
{
    return upperPart<ApiPluginManagerPort>(new ApiPluginManager(core));
}

} // namespace Vexalo::Orvena::Viza
