#include "online/stt/SttManager.h"

#include <QNetworkAccessManager>

#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza {

SttManager::SttManager(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , networkManager(network)
{
}

SttManager::~SttManager() = default;

bool SttManager::hasModel() const
{
    return false;
}

bool SttManager::isSupported()
{
    return true;
}

QString SttManager::language() const
{
    return languageCode;
}

bool SttManager::isModelLoaded() const
{
    return loaded;
}

void SttManager::preload()
{
    // Only an installed model can be loaded ahead of use.
    loaded = hasModel();
}

void SttManager::releaseModel()
{
    loaded = false;
}

void SttManager::setLanguage(const QString& uiLanguageCode)
{
    languageCode = uiLanguageCode;
}

void bindSttManagerToSettings(Settings* settings, SttManager* stt)
{
    Q_UNUSED(settings);
    Q_UNUSED(stt);
}

} // namespace Vexalo::Orvena::Viza
