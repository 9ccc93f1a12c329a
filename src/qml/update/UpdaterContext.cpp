#include "qml/update/UpdaterContext.h"

#include <algorithm>
#include <memory>

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "core/VizaCore.h"
#include "core/settings/Settings.h"
#include "online/update/MaintenanceTool.h"
#include "online/update/UpdateServices.h"
#include "qml/update/ChangeHistory.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

UpdaterContext::FetchLimits& fetchLimitsStore()
{
    static UpdaterContext::FetchLimits limits;
    return limits;
}

} // namespace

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

UpdaterContext::FetchLimits UpdaterContext::fetchLimits()
{
    return fetchLimitsStore();
}

void UpdaterContext::setFetchLimits(const FetchLimits& limits)
{
    fetchLimitsStore() = limits;
}

void UpdaterContext::fetchLatestChangeHistory()
{
    QNetworkAccessManager* manager = network;
    if (!manager) {
        qWarning() << "NetworkManager is not available";
        return;
    }
    const FetchLimits limits = fetchLimits();
    const QUrl url(changeHistoryUrl(updateServices().releaseNotes, language()));
    QNetworkRequest request(url);
    request.setTransferTimeout(int(limits.inactivity.count()));
    QNetworkReply* reply = manager->get(request);
    // Qt's own buffer stays small, so what the page holds is what was kept of it.
    reply->setReadBufferSize(256 * 1024);

    struct Fetch
    {
        QByteArray page;
        QString failure;
    };
    auto fetch = std::make_shared<Fetch>();
    const auto cutOff = [reply, fetch](QString why) {
        if (!fetch->failure.isEmpty())
            return;
        fetch->failure = std::move(why);
        reply->abort();
    };
    const auto keep = [reply, fetch, cutOff, bytes = limits.bytes] {
        if (!fetch->failure.isEmpty())
            return;
        const qint64 room = bytes - fetch->page.size();
        const QByteArray chunk = reply->read(std::min(reply->bytesAvailable(), room + 1));
        if (chunk.size() > room) {
            cutOff(QStringLiteral("larger than the limit of %1 bytes").arg(bytes));
            return;
        }
        fetch->page.append(chunk);
    };
    connect(reply, &QNetworkReply::readyRead, this, keep);
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, cutOff, bytes = limits.bytes] {
        bool known = false;
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && declared > bytes)
            cutOff(QStringLiteral("declares %1 bytes, over the limit of %2 bytes").arg(declared).arg(bytes));
    });
    // Beside the inactivity time-out, which a byte now and then keeps away.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [cutOff, ms = limits.deadline.count()] {
        cutOff(QStringLiteral("not done within its deadline of %1 ms").arg(ms));
    });
    deadline->start(limits.deadline);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, fetch, keep, deadline] {
        deadline->stop();
        if (reply->error() == QNetworkReply::NoError)
            keep();
        reply->deleteLater();
        if (!fetch->failure.isEmpty()) {
            qWarning() << "[UpdaterContext] The release notes" << url << "are given up:" << fetch->failure;
            fetch->page.clear();
        } else if (reply->error() != QNetworkReply::NoError) {
            fetch->page.clear();
        }
        showChangeHistory(fetch->page);
    });
}

void UpdaterContext::updateLatestChangeHistory(QNetworkReply* response)
{
    if (!response)
        return;
    showChangeHistory(response->read(fetchLimits().bytes));
}

void UpdaterContext::showChangeHistory(const QByteArray& page)
{
    // A failed request reads as an empty page, which leaves the notes empty.
    changeHistory = sanitizeChangeHistory(extractChangeHistory(QString::fromUtf8(page), language()));
    emit latestChangeHistoryChanged();
}

} // namespace Vexalo::Orvena::Viza::Qml
