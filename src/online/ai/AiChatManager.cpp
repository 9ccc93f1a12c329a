#include "online/ai/AiChatManager.h"

#include <QNetworkAccessManager>

namespace Vexalo::Orvena::Viza {

AiChatManager::AiChatManager(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , networkManager(network)
{
}

AiChatManager::~AiChatManager() = default;

} // namespace Vexalo::Orvena::Viza
