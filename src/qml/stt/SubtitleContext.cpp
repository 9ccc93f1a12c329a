#include "qml/stt/SubtitleContext.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

#include "core/VizaCore.h"
#include "online/stt/SubtitleService.h"

namespace Vexalo::Orvena::Viza::Qml {

SubtitleContext::SubtitleContext(VizaCore* core, QObject* parent)
    : QObject(parent),
      service(core ? core->subtitleService() : nullptr)
{
    setObjectName(QStringLiteral("Subtitle"));
    if (!service)
        return;
    connect(service, &SubtitleService::enabledChanged, this, &SubtitleContext::enabledChanged);
    connect(service, &SubtitleService::modeChanged, this, &SubtitleContext::modeChanged);
    connect(service, &SubtitleService::baseNameChanged, this, &SubtitleContext::baseNameChanged);
    connect(service, &SubtitleService::wsUrlChanged, this, &SubtitleContext::wsUrlChanged);
    connect(service, &SubtitleService::passwordChanged, this, &SubtitleContext::wsPasswordChanged);
    connect(service, &SubtitleService::sourceNameChanged, this, &SubtitleContext::sourceNameChanged);
    connect(service, &SubtitleService::errorOccurred, this, [this](const QString& message) {
        // Every error is announced, also one equal to the last: the screen shows each anew.
        error = message;
        emit errorTextChanged();
    });
    connect(service, &SubtitleService::obsLinkStateChanged, this, [this] {
        // An accepted link answers whatever went wrong before it: the old error would only
        // mislead once captions reach OBS.
        if (service->obsLinkState() == QLatin1String("Identified") && !error.isEmpty()) {
            error.clear();
            emit errorTextChanged();
        }
        emit obsStateChanged();
    });
}

SubtitleContext::~SubtitleContext() = default;

bool SubtitleContext::enabled() const
{
    return service && service->enabled();
}

void SubtitleContext::setEnabled(bool on)
{
    if (service)
        service->setEnabled(on);
}

QString SubtitleContext::mode() const
{
    return service ? service->modeName() : QStringLiteral("File");
}

void SubtitleContext::setMode(const QString& mode)
{
    if (service)
        service->setMode(mode);
}

QString SubtitleContext::baseName() const
{
    return service ? service->baseName() : QString();
}

void SubtitleContext::setBaseName(const QString& name)
{
    if (service)
        service->setBaseName(name);
}

QString SubtitleContext::folderPath() const
{
    return service ? QFileInfo(service->filePath()).absolutePath() : QString();
}

QString SubtitleContext::wsUrl() const
{
    return service ? service->wsUrl() : QString();
}

void SubtitleContext::setWsUrl(const QString& url)
{
    if (service)
        service->setWsUrl(url);
}

QString SubtitleContext::wsPassword() const
{
    return service ? service->password() : QString();
}

void SubtitleContext::setWsPassword(const QString& password)
{
    if (service)
        service->setPassword(password);
}

QString SubtitleContext::sourceName() const
{
    return service ? service->sourceName() : QString();
}

void SubtitleContext::setSourceName(const QString& name)
{
    if (service)
        service->setSourceName(name);
}

QString SubtitleContext::errorText() const
{
    return error;
}

QString SubtitleContext::obsState() const
{
    return service ? service->obsLinkState() : QStringLiteral("Idle");
}

void SubtitleContext::copyFolderPath()
{
    if (!service)
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(folderPath(), QClipboard::Clipboard);
}

} // namespace Vexalo::Orvena::Viza::Qml
