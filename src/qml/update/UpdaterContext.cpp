#include "qml/update/UpdaterContext.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include "core/VizaCore.h"
#include "core/settings/Settings.h"
#include "online/http/HttpRequest.h"
#include "online/update/MaintenanceTool.h"
#include "online/update/UpdateServices.h"
#include "qml/update/ChangeHistory.h"

namespace Vexalo::Orvena::Viza::Qml {

UpdaterContext::UpdaterContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
    , settings(core ? core->settings() : nullptr)
    , tool(core ? core->maintenanceTool() : nullptr)
    , network(tool ? tool->networkManager() : nullptr)
{
    if (MaintenanceTool* notice = tool) {
        connect(notice, &MaintenanceTool::latestVersionChanged, this, &UpdaterContext::latestVersionChanged);
        // The tool never withdraws an announcement; the context keeps what it was told.
        connect(notice, &MaintenanceTool::latestVersionAvailableChanged, this, [this](bool value) {
            available = value;
            emit latestVersionAvailableChanged();
        });
    }
    if (Settings* s = settings)
        connect(s, &Settings::languageChanged, this, &UpdaterContext::fetchLatestChangeHistory);
    fetchLatestChangeHistory();
}

UpdaterContext::~UpdaterContext() = default;

VizaCore* UpdaterContext::liveCore() const
{
    return core;
}

QString UpdaterContext::latestVersion() const
{
    MaintenanceTool* notice = tool;
    return notice ? notice->latestVersion() : QString();
}

QString UpdaterContext::language() const
{
    Settings* s = settings;
    return s ? s->language() : QString();
}

void UpdaterContext::installUpdate() {}

void UpdaterContext::fetchLatestChangeHistory()
{
    QNetworkAccessManager* manager = network;
    if (!manager) {
        qWarning() << "NetworkManager is not available";
        return;
    }
    const QUrl url(changeHistoryUrl(updateServices().releaseNotes, language()));
    Http::Request::Options options;
    options.kind = Http::Kind::Text;
    Http::Request* request = Http::Request::get(manager, QNetworkRequest(url), options, this);
    connect(request, &Http::Request::finished, this, [this, request] {
        if (!request->succeeded())
            qWarning() << "[UpdaterContext] The release notes" << Http::logUrl(request->url())
                       << "are given up:" << request->errorString();
        updateLatestChangeHistory(request);
    });
}

void UpdaterContext::updateLatestChangeHistory(Http::Request* response)
{
    if (!response)
        return;
    // A failed request reads as an empty page, which leaves the notes empty.
    showChangeHistory(response->succeeded() ? response->body() : QByteArray());
}

void UpdaterContext::showChangeHistory(const QByteArray& page)
{
    changeHistory = sanitizeChangeHistory(extractChangeHistory(QString::fromUtf8(page), language()));
    emit latestChangeHistoryChanged();
}

} // namespace Vexalo::Orvena::Viza::Qml
