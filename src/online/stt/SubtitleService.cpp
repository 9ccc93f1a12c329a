#include "online/stt/SubtitleService.h"

#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza {

SubtitleService::SubtitleService(QObject* parent)
    : QObject(parent)
{
}

SubtitleService::~SubtitleService() = default;

bool SubtitleService::isEnabled() const
{
    return enabled;
}

void SubtitleService::setEnabled(bool on)
{
    if (enabled == on)
        return;
    enabled = on;
    emit enabledChanged();
}

QString SubtitleService::text() const
{
    return currentText;
}

QString SubtitleService::wsUrl() const
{
    return url;
}

void SubtitleService::setWsUrl(const QString& value)
{
    if (url == value)
        return;
    url = value;
    emit wsUrlChanged();
}

void SubtitleService::showAssistantText(const QString& text)
{
    currentText = text;
}

void bindSubtitleServiceToSettings(Settings* settings, SubtitleService* subtitles)
{
    if (!settings || !subtitles)
        return;
    QObject::connect(subtitles, &SubtitleService::wsUrlChanged, settings,
                     [settings, subtitles] { settings->setObsWebSocketUrl(subtitles->wsUrl()); });
    subtitles->setWsUrl(settings->obsWebSocketUrl());
}

} // namespace Vexalo::Orvena::Viza
