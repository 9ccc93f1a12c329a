#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "online/ai/ChatMessage.h"
#include "online/voice/PhonemeEvent.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza {

class Settings;
class SubtitleService;

// The AI chat: conversation turns with an LLM and their spoken answers. This build contacts no
// LLM; the signals are what the core and the subtitle service follow.
class AiChatManager : public QObject
{
    Q_OBJECT
public:
    AiChatManager(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~AiChatManager() override;

signals:
    void turnCompleted(const QList<Vexalo::Orvena::Llm::ChatMessage>& conversation);
    void assistantTextUpdated(const QString& text);
    void requestSent();
    void speechStarted(const QList<Vexalo::Orvena::Viza::PhonemeEvent>& timeline);
    void speechFinished();

private:
    QPointer<QNetworkAccessManager> networkManager;
};

// The settings keep the AI chat's configuration across runs.
void bindAiChatManagerToSettings(Settings* settings, AiChatManager* chat, SubtitleService* subtitles);

} // namespace Vexalo::Orvena::Viza
