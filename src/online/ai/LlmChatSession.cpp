#include "online/ai/LlmChatSession.h"

#include <algorithm>
#include <optional>

#include <QDebug>

#include "online/ai/LlmClient.h"

namespace Vexalo::Orvena::Llm {

namespace {

std::optional<QString> unsetWhenEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

struct LlmChatSession::Impl
{
    LlmChatSession* q = nullptr;
    LlmClient* chat = nullptr;
    LlmClient* summary = nullptr;
    QStringList pending;
    QList<HistoryEntry> history;
    QString baseUrl;
    std::optional<QString> apiKey;
    std::optional<QString> modelName;
    std::optional<QString> systemPrompt;
    std::optional<QString> contextText;
    std::optional<QString> summarizerPrompt;
    std::optional<QString> summaryText;
    bool summarizeEnabled = true;
    int summarizeInterval = 10;
    bool summarizing = false;
    qsizetype summarizedCount = 0;
    ConnectionStatus status = ConnectionStatus::Disconnected;

    void setStatus(ConnectionStatus value)
    {
        if (status == value)
            return;
        status = value;
        emit q->connectionStatusChanged(value);
    }

    QList<ChatMessage> buildMessages() const
    {
        QList<ChatMessage> messages;
        const QString assistant = roleText(Role::Assistant);
        const QString user = roleText(Role::User);
        if (systemPrompt)
            messages.append({roleText(Role::System), *systemPrompt});
        if (contextText) {
            messages.append({user, *contextText});
            messages.append({assistant, QStringLiteral("OK")});
        }
        if (summaryText) {
            messages.append({user, QStringLiteral("[Conversation summary so far]\n") + *summaryText});
            messages.append({assistant, QStringLiteral("OK")});
        }
        for (const HistoryEntry& entry : history)
            messages.append({roleText(entry.role), entry.content});
        return messages;
    }

    void processNext()
    {
        if (chat->isBusy() || pending.isEmpty())
            return;
        const QString text = pending.takeFirst();
        history.append({Role::User, text});
        RequestOptions options;
        options.temperature = 0.7;
        options.stream = true;
        options.maxTokens = -1;
        options.timeoutMs = 60000;
        options.includeUsage = true;
        chat->startRequest(buildMessages(), modelName.value_or(QString()), baseUrl, apiKey, options);
        emit q->started(text);
    }

    void onAnswer(const QString& text)
    {
        history.append({Role::Assistant, text});
        emit q->finished(text);
        processNext();
        maybeSummarize();
    }

    void onError(Error error, int status)
    {
        if (!history.isEmpty() && history.last().role == Role::User)
            history.removeLast();
        emit q->errorOccurred(error, status);
        processNext();
    }

    void maybeSummarize()
    {
        if (!summarizeEnabled || summarizing || summary->isBusy())
            return;
        const qsizetype n = history.size();
        if (n < 2 * qsizetype(summarizeInterval) + 6)
            return;
        const qsizetype count = (n - 6) / 2 * 2;
        QString transcript;
        for (qsizetype i = 0; i < count; ++i)
            transcript += roleText(history[i].role) + QStringLiteral(": ") + history[i].content + QLatin1Char('\n');
        QString userText;
        if (summaryText)
            userText = QStringLiteral("[Previous summary]\n") + *summaryText + QStringLiteral("\n\n");
        userText += QStringLiteral("[Conversation]\n") + transcript;
        const QList<ChatMessage> messages{
            {roleText(Role::System), summarizerPrompt.value_or(defaultSummarizerPrompt())},
            {roleText(Role::User), userText}};
        summarizedCount = count;
        summarizing = true;
        RequestOptions options;
        options.temperature = 0;
        options.stream = false;
        options.maxTokens = 350;
        options.timeoutMs = 30000;
        options.includeUsage = true;
        summary->startRequest(messages, modelName.value_or(QString()), baseUrl, apiKey, options);
    }

    void onSummary(const QString& text)
    {
        summaryText = text;
        history.remove(0, std::min(summarizedCount, history.size()));
        summarizedCount = 0;
        summarizing = false;
        emit q->summaryUpdated(text);
    }

    void onSummaryFailed()
    {
        qWarning().noquote() << "LlmChatSession: summarization failed; keeping full history.";
        summarizedCount = 0;
        summarizing = false;
    }
};

LlmChatSession::LlmChatSession(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    qRegisterMetaType<QList<ChatMessage>>("QList<Llm::ChatMessage>");
    qRegisterMetaType<Error>("Llm::Error");
    d->q = this;
    d->chat = new LlmClient(network, this);
    d->summary = new LlmClient(network, this);
    connect(d->chat, &LlmClient::deltaReceived, this, &LlmChatSession::deltaReceived);
    connect(d->chat, &LlmClient::finished, this, [this](const QString& text) { d->onAnswer(text); });
    connect(d->chat, &LlmClient::errorOccurred, this, [this](Error error, int status) { d->onError(error, status); });
    connect(d->chat, &LlmClient::requestEnded, this, [this] { d->processNext(); });
    connect(d->chat, &LlmClient::modelsReceived, this, [this](const QStringList& ids) {
        d->setStatus(ConnectionStatus::Connected);
        emit modelsReceived(ids);
    });
    connect(d->chat, &LlmClient::modelsFetchFailed, this, [this](Error error) {
        d->setStatus(ConnectionStatus::Disconnected);
        emit modelsFetchFailed(error);
    });
    connect(d->summary, &LlmClient::finished, this, [this](const QString& text) { d->onSummary(text); });
    connect(d->summary, &LlmClient::errorOccurred, this, [this] { d->onSummaryFailed(); });
}

LlmChatSession::~LlmChatSession() = default;

QString LlmChatSession::defaultSummarizerPrompt()
{
    return QStringLiteral(
        "You are a summarizer. Summarize the following conversation concisely, preserving key facts, decisions, "
        "names, and context needed to continue the dialogue. Output only the summary. Keep it short enough to fit in "
        "a brief response and never cut off mid-sentence; if needed, drop older minor details and keep the most "
        "important facts.");
}

QString LlmChatSession::roleText(Role role)
{
    switch (role) {
    case Role::Assistant:
        return QStringLiteral("assistant");
    case Role::System:
        return QStringLiteral("system");
    case Role::User:
        break;
    }
    return QStringLiteral("user");
}

void LlmChatSession::send(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    d->pending.append(trimmed);
    d->processNext();
}

void LlmChatSession::clear()
{
    d->history.clear();
    d->summaryText.reset();
    d->summarizing = false;
    d->summarizedCount = 0;
    d->summary->cancel();
    d->pending.clear();
    d->chat->cancel();
    qDebug().noquote() << "Conversation history cleared.";
    emit cleared();
}

void LlmChatSession::fetchModels()
{
    d->setStatus(ConnectionStatus::Connecting);
    d->chat->fetchModels(d->baseUrl, d->apiKey);
}

LlmChatSession::ConnectionStatus LlmChatSession::connectionStatus() const
{
    return d->status;
}

void LlmChatSession::setBaseUrl(const QString& url)
{
    d->baseUrl = url;
}

void LlmChatSession::setModelName(const QString& name)
{
    d->modelName = unsetWhenEmpty(name);
}

void LlmChatSession::setApiKey(const QString& key)
{
    d->apiKey = unsetWhenEmpty(key);
}

void LlmChatSession::setSystemPrompt(const QString& prompt)
{
    d->systemPrompt = unsetWhenEmpty(prompt);
}

void LlmChatSession::setContextText(const QString& text)
{
    d->contextText = unsetWhenEmpty(text);
}

void LlmChatSession::setSummarizerPrompt(const QString& prompt)
{
    d->summarizerPrompt = unsetWhenEmpty(prompt);
}

void LlmChatSession::setSummarizeEnabled(bool on)
{
    d->summarizeEnabled = on;
}

bool LlmChatSession::summarizeEnabled() const
{
    return d->summarizeEnabled;
}

void LlmChatSession::setSummarizeInterval(int turns)
{
    d->summarizeInterval = std::max(turns, 1);
}

int LlmChatSession::summarizeInterval() const
{
    return d->summarizeInterval;
}

QList<LlmChatSession::HistoryEntry> LlmChatSession::history() const
{
    return d->history;
}

LlmClient* LlmChatSession::chatClient() const
{
    return d->chat;
}

LlmClient* LlmChatSession::summaryClient() const
{
    return d->summary;
}

} // namespace Vexalo::Orvena::Llm
