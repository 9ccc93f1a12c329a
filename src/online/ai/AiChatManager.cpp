#include "online/ai/AiChatManager.h"

#include <QNetworkAccessManager>

#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza {

AiChatManager::AiChatManager(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , networkManager(network)
{
}

AiChatManager::~AiChatManager() = default;

void bindAiChatManagerToSettings(Settings* settings, AiChatManager* chat, SubtitleService* subtitles)
{
    // The AI configuration documents come with the AI chat; nothing is mirrored yet.
    Q_UNUSED(settings);
    Q_UNUSED(chat);
    Q_UNUSED(subtitles);
}

} // namespace Vexalo::Orvena::Viza
