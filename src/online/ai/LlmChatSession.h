#pragma once
#include <memory>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "online/ai/ChatMessage.h"
#include "online/ai/LlmError.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Llm {

class LlmClient;

// One conversation with an LLM server: the user's messages are sent one at a time from a queue,
// each request carries the system prompt, the context text and the running summary before the
// turns, and older turns are folded into a summary by a second client. GUI thread only.
class LlmChatSession : public QObject
{
    Q_OBJECT
public:
    enum class ConnectionStatus { Disconnected = 0, Connecting = 1, Connected = 2 };
    Q_ENUM(ConnectionStatus)

    enum class Role { User = 0, Assistant = 1, System = 2 };
    struct HistoryEntry
    {
        Role role = Role::User;
        QString content;
    };

    explicit LlmChatSession(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~LlmChatSession() override;

    static QString defaultSummarizerPrompt();
    static QString roleText(Role role);

    void send(const QString& text);
    void clear();
    void fetchModels();
    ConnectionStatus connectionStatus() const;

    void setBaseUrl(const QString& url);
    // An empty text unsets each of these.
    void setModelName(const QString& name);
    void setApiKey(const QString& key);
    void setSystemPrompt(const QString& prompt);
    void setContextText(const QString& text);
    void setSummarizerPrompt(const QString& prompt);
    void setSummarizeEnabled(bool on);
    bool summarizeEnabled() const;
    // At least 1.
    void setSummarizeInterval(int turns);
    int summarizeInterval() const;

    QList<HistoryEntry> history() const;
    LlmClient* chatClient() const;
    LlmClient* summaryClient() const;

signals:
    void started(const QString& lastMessageContent);
    void deltaReceived(const QString& delta, const QString& accumulated);
    void finished(const QString& finalText);
    // httpStatus: the status of the server's answer, 0 where none came.
    void errorOccurred(Vexalo::Orvena::Llm::Error error, int httpStatus);
    void cleared();
    void summaryUpdated(const QString& summary);
    void modelsReceived(const QStringList& modelIds);
    void modelsFetchFailed(Vexalo::Orvena::Llm::Error error);
    void connectionStatusChanged(Vexalo::Orvena::Llm::LlmChatSession::ConnectionStatus status);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Llm
