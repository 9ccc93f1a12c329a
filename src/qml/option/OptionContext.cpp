#include "qml/option/OptionContext.h"

#include <QLoggingCategory>

#include "core/VizaCore.h"
#include "core/settings/Settings.h"
#include "output/Spout2Manager.h"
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
    }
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
    // Texture sharing of that kind exists on one other desktop system only.
    return false;
}

void OptionContext::requestUserMessage(const QString& message, const QString& link)
{
    emit userMessageRequested(message, link);
}

} // namespace Vexalo::Orvena::Viza::Qml
