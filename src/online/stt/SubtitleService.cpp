#include "online/stt/SubtitleService.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QStandardPaths>

#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza {

SubtitleService::SubtitleService(QObject* parent)
    : QObject(parent)
{
    path = resolveFilePath(base);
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

SubtitleService::Mode SubtitleService::mode() const
{
    return currentMode;
}

QString SubtitleService::modeName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<Mode>().valueToKey(static_cast<int>(currentMode)));
}

void SubtitleService::setModeName(const QString& name)
{
    bool ok = false;
    const int value = QMetaEnum::fromType<Mode>().keyToValue(name.toLatin1().constData(), &ok);
    const Mode mode = ok ? static_cast<Mode>(value) : Mode::File;
    if (mode == currentMode)
        return;
    currentMode = mode;
    emit modeChanged();
}

QString SubtitleService::sourceName() const
{
    return source;
}

void SubtitleService::setSourceName(const QString& name)
{
    if (source == name)
        return;
    source = name;
    emit sourceNameChanged();
}

QString SubtitleService::baseName() const
{
    return base;
}

QString SubtitleService::filePath() const
{
    return path;
}

QString SubtitleService::resolveFilePath(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\'))
        || trimmed.contains(QLatin1String("..")) || !QDir::isRelativePath(trimmed)
        || QFileInfo(trimmed).fileName() != trimmed)
        return {};
    const QString folder = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    const QString file = QDir::cleanPath(QDir(folder).absoluteFilePath(trimmed + QStringLiteral(".txt")));
    return file.startsWith(folder + QLatin1Char('/')) ? file : QString();
}

void SubtitleService::setBaseName(const QString& name)
{
    const QString resolved = resolveFilePath(name);
    if (resolved.isEmpty()) {
        emit errorOccurred(QStringLiteral("字幕ファイル名が不正です: %1").arg(name));
        return;
    }
    if (resolved == path)
        return;
    base = name.trimmed();
    path = resolved;
    emit baseNameChanged();
}

void SubtitleService::showAssistantText(const QString& text)
{
    currentText = text;
}

void bindSubtitleService(Settings* settings, SubtitleService* subtitles)
{
    if (!settings || !subtitles)
        return;
    QObject::connect(subtitles, &SubtitleService::wsUrlChanged, settings,
                     [settings, subtitles] { settings->mirrorObsWebSocketUrl(subtitles->wsUrl()); });
    subtitles->setWsUrl(settings->obsWebSocketUrl());
}

} // namespace Vexalo::Orvena::Viza
