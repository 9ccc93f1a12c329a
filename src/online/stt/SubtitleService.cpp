#include "online/stt/SubtitleService.h"

#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QStandardPaths>

#include "core/settings/Settings.h"
#include "online/account/CredentialStore.h"
#include "online/stt/FileSubtitleBackend.h"
#include "online/stt/ObsWebSocketSubtitleBackend.h"

namespace Vexalo::Orvena::Viza {

struct SubtitleService::Impl
{
    explicit Impl(SubtitleService* owner)
        : owner(owner),
          fileBackend(new FileSubtitleBackend(owner)),
          obsBackend(new ObsWebSocketSubtitleBackend(owner))
    {
        QObject::connect(obsBackend, &ObsWebSocketSubtitleBackend::linkStateChanged, owner,
                         &SubtitleService::obsLinkStateChanged);
    }

    void selectBackend(int value)
    {
        BaseSubtitleBackend* target =
            value == static_cast<int>(Mode::ObsWebSocket) ? static_cast<BaseSubtitleBackend*>(obsBackend) : fileBackend;
        if (target == current)
            return;
        if (current) {
            QObject::disconnect(current, &BaseSubtitleBackend::errorOccurred, owner, &SubtitleService::errorOccurred);
            if (current->isActive())
                current->stop();
        }
        current = target;
        // Only the current backend speaks for the service.
        QObject::connect(current, &BaseSubtitleBackend::errorOccurred, owner, &SubtitleService::errorOccurred);
        if (enabled)
            activateBackend();
    }

    void activateBackend()
    {
        if (!current)
            return;
        if (current == obsBackend)
            obsBackend->setPassword(owner->password());
        current->start();
        current->setText(text);
    }

    SubtitleService* owner;
    FileSubtitleBackend* fileBackend;
    ObsWebSocketSubtitleBackend* obsBackend;
    BaseSubtitleBackend* current = nullptr;
    bool enabled = false;
    int mode = static_cast<int>(Mode::File);
    QString text;
    QString filePath;
    QString baseName = QStringLiteral("subtitle");
    QString url = QStringLiteral("ws://localhost:4455");
    QString sourceName = QStringLiteral("AI 字幕");
    std::optional<QString> password;
};

SubtitleService::SubtitleService(QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>(this))
{
    d->filePath = resolveFilePath(d->baseName);
    d->fileBackend->setFilePath(d->filePath);
    d->obsBackend->setUrl(d->url);
    d->obsBackend->setSourceName(d->sourceName);
    d->selectBackend(d->mode);
}

SubtitleService::~SubtitleService()
{
    // The caption is emptied while the service can still pass on what goes wrong doing so; the
    // backends would otherwise do it as they go, after the service.
    if (d->current && d->current->isActive())
        d->current->stop();
}

QString SubtitleService::obsLinkState() const
{
    return QString::fromLatin1(QMetaEnum::fromType<ObsWebSocketSubtitleBackend::LinkState>().valueToKey(
        static_cast<int>(d->obsBackend->linkState())));
}

QString SubtitleService::passwordKey()
{
    return QStringLiteral("orvena VIZA obsWebSocketPassword");
}

void SubtitleService::setText(const QString& text)
{
    d->text = text;
    if (d->enabled && d->current)
        d->current->setText(text);
}

QString SubtitleService::text() const
{
    return d->text;
}

bool SubtitleService::enabled() const
{
    return d->enabled;
}

void SubtitleService::setEnabled(bool on)
{
    if (d->enabled == on)
        return;
    d->enabled = on;
    if (d->current) {
        if (on)
            d->activateBackend();
        else
            d->current->stop();
    }
    emit enabledChanged();
}

SubtitleService::Mode SubtitleService::mode() const
{
    return static_cast<Mode>(d->mode);
}

QString SubtitleService::modeName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<Mode>().valueToKey(d->mode));
}

void SubtitleService::setMode(int mode)
{
    const int value = std::clamp(mode, static_cast<int>(Mode::File), static_cast<int>(Mode::ObsWebSocket));
    if (value == d->mode)
        return;
    d->mode = value;
    d->selectBackend(value);
    emit modeChanged();
}

void SubtitleService::setMode(const QString& name)
{
    bool ok = false;
    const int value = QMetaEnum::fromType<Mode>().keyToValue(name.toLatin1().constData(), &ok);
    setMode(ok ? value : static_cast<int>(Mode::File));
}

QString SubtitleService::baseName() const
{
    return d->baseName;
}

QString SubtitleService::filePath() const
{
    return d->filePath;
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
        emit errorOccurred(QCoreApplication::translate("SubtitleService", "字幕ファイル名が不正です: %1").arg(name));
        return;
    }
    if (resolved == d->filePath)
        return;
    d->baseName = name.trimmed();
    d->filePath = resolved;
    d->fileBackend->setFilePath(resolved);
    if (d->enabled && d->current == d->fileBackend) {
        // The new file is created at once and shows the current caption.
        d->fileBackend->stop();
        d->fileBackend->start();
        d->fileBackend->setText(d->text);
    }
    emit baseNameChanged();
}

QString SubtitleService::wsUrl() const
{
    return d->url;
}

void SubtitleService::setWsUrl(const QString& url)
{
    if (d->url == url)
        return;
    d->url = url;
    d->obsBackend->setUrl(url);
    emit wsUrlChanged();
}

QString SubtitleService::sourceName() const
{
    return d->sourceName;
}

void SubtitleService::setSourceName(const QString& name)
{
    if (d->sourceName == name)
        return;
    d->sourceName = name;
    d->obsBackend->setSourceName(name);
    emit sourceNameChanged();
}

QString SubtitleService::password() const
{
    if (!d->password)
        d->password = Keychain::readPassword(passwordKey());
    return *d->password;
}

void SubtitleService::setPassword(const QString& password)
{
    if (d->password && *d->password == password)
        return;
    d->password = password;
    d->obsBackend->setPassword(password);
    if (password.isEmpty())
        Keychain::deletePassword(passwordKey());
    else
        Keychain::writePassword(passwordKey(), password);
    emit passwordChanged();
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
