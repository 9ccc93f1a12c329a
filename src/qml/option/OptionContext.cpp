#include "qml/option/OptionContext.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QUrl>

#include "actions/HotkeysManager.h"
#include "core/VizaCore.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "online/account/UrlOpener.h"
#include "output/Spout2Manager.h"
#include "output/SyphonManager.h"
#include "qml/option/GeneralShortcut.h"

namespace Vexalo::Orvena::Viza::Qml {

OptionContext::OptionContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
    , shortcuts(new GeneralShortcut(core, this))
{
    if (Settings* settings = core ? core->settings() : nullptr) {
        connect(settings, &Settings::languageIndexChanged, this, &OptionContext::languageIndexChanged);
        connect(settings, &Settings::screenshotTimerChanged, this, &OptionContext::screenshotTimerChanged);
        connect(settings, &Settings::backgroundHotkeyChanged, this, &OptionContext::backgroundHotkeyEnabledChanged);
        connect(settings, &Settings::exclusiveExpressionViaDefaultChanged, this,
                &OptionContext::exclusiveExpressionViaDefaultChanged);
    }
    if (HotkeysManager* hotkeys = core ? core->hotkeysManager() : nullptr)
        connect(hotkeys, &HotkeysManager::nativeEventPermissionChanged, this,
                &OptionContext::backgroundHotkeyPermissionChanged);
    if (Spout2::Manager* spout = core ? core->spout2Manager() : nullptr)
        connect(spout, &Spout2::Manager::enabledChanged, this, &OptionContext::spout2EnabledChanged);
    if (Syphon::Manager* syphon = core ? core->syphonManager() : nullptr)
        connect(syphon, &Syphon::Manager::enabledChanged, this, &OptionContext::syphonEnabledChanged);
}

OptionContext::~OptionContext() = default;

GeneralShortcut* OptionContext::generalShortcut() const
{
    return shortcuts;
}

int OptionContext::screenshotTimer() const
{
    Settings* settings = core ? core->settings() : nullptr;
    const int seconds = settings ? settings->screenshotTimer() : 0;
    return seconds < 0 ? 0 : seconds;
}

void OptionContext::uploadCrashLog()
{
    qWarning() << "Crash log upload is not available in this build.";
}

void OptionContext::openEffectList()
{
    const QString folder = effectsDir();
    Oidc::openUrl(QUrl::fromLocalFile(folder), this, [folder](bool opened) {
        if (!opened)
            qWarning() << "Failed to open" << folder;
    });
}

bool OptionContext::backgroundHotkeyPermission() const
{
    HotkeysManager* hotkeys = core ? core->hotkeysManager() : nullptr;
    return hotkeys && hotkeys->nativeEventPermission();
}

bool OptionContext::backgroundHotkeyEnabled() const
{
    Settings* settings = core ? core->settings() : nullptr;
    return settings && settings->backgroundHotkey();
}

void OptionContext::setBackgroundHotkeyEnabled(bool enabled)
{
    if (Settings* settings = core ? core->settings() : nullptr)
        settings->setBackgroundHotkey(enabled);
}

bool OptionContext::exclusiveExpressionViaDefault() const
{
    Settings* settings = core ? core->settings() : nullptr;
    return settings && settings->exclusiveExpressionViaDefault();
}

void OptionContext::setExclusiveExpressionViaDefault(bool viaDefault)
{
    if (Settings* settings = core ? core->settings() : nullptr)
        settings->setExclusiveExpressionViaDefault(viaDefault);
}

VizaCore* OptionContext::liveCore() const
{
    return core;
}

int OptionContext::languageIndex() const
{
    Settings* settings = core ? core->settings() : nullptr;
    const int index = settings ? settings->languageIndex() : 0;
    return index < 0 ? 0 : index;
}

bool OptionContext::spout2Available() const
{
    return Spout2::Manager::isAvailable();
}

bool OptionContext::syphonAvailable() const
{
    return Syphon::Manager::isAvailable();
}

bool OptionContext::spout2Enabled() const
{
    Spout2::Manager* manager = core ? core->spout2Manager() : nullptr;
    return manager && manager->enabled();
}

void OptionContext::setSpout2Enabled(bool enabled)
{
    if (Spout2::Manager* manager = core ? core->spout2Manager() : nullptr)
        manager->setEnabled(enabled);
}

bool OptionContext::syphonEnabled() const
{
    Syphon::Manager* manager = core ? core->syphonManager() : nullptr;
    return manager && manager->enabled();
}

void OptionContext::setSyphonEnabled(bool enabled)
{
    if (Syphon::Manager* manager = core ? core->syphonManager() : nullptr)
        manager->setEnabled(enabled);
}

void OptionContext::requestUserMessage(const QString& message, const QString& link)
{
    emit userMessageRequested(message, link);
}

namespace {

void openFolder(const QString& folder, QObject* context)
{
    const QUrl url = QUrl::fromLocalFile(folder);
    Oidc::openUrl(url, context, [url](bool opened) {
        if (!opened)
            qWarning() << "Failed to open" << url;
    });
}

} // namespace

void OptionContext::openItemList()
{
    openFolder(itemsDir(), this);
}

void OptionContext::openBackgroundList()
{
    openFolder(backgroundsDir(), this);
}

} // namespace Vexalo::Orvena::Viza::Qml
